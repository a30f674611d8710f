// Every test program ends what its tests started. The program adopts the
// processes its children leave orphaned (a daemon's child, what a terminal
// emulator ran), so that none slips away to init; once the tests are over,
// anything still running below it fails the run, named, and is ended.
#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Process {
  pid_t parent = 0;
  std::string command;
};

// Every process this program can see, by pid: its parent and command line.
std::map<pid_t, Process> processes() {
  std::map<pid_t, Process> all;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return all;
  while (const dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0') continue;
    std::ifstream stat("/proc/" + std::string(e->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // The command in the parentheses may hold spaces and parentheses itself.
    const auto close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    Process p;
    rest >> state >> p.parent;
    if (state == "Z") continue;  // ended, only not yet reaped
    std::ifstream cmdline("/proc/" + std::string(e->d_name) + "/cmdline");
    std::getline(cmdline, p.command);
    for (char& c : p.command) c = c == '\0' ? ' ' : c;
    all[static_cast<pid_t>(pid)] = p;
  }
  closedir(proc);
  return all;
}

// The processes below this one, however deep.
std::map<pid_t, Process> descendants() {
  const std::map<pid_t, Process> all = processes();
  std::map<pid_t, Process> below;
  for (const auto& [pid, p] : all) {
    for (pid_t up = p.parent; up > 1;) {
      if (up == getpid()) {
        below[pid] = p;
        break;
      }
      const auto it = all.find(up);
      if (it == all.end()) break;
      up = it->second.parent;
    }
  }
  return below;
}

void reap() {
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
}

class NoProcessLeft : public ::testing::Environment {
 public:
  void SetUp() override { prctl(PR_SET_CHILD_SUBREAPER, 1); }

  void TearDown() override {
    // What a test ended may take a moment to go (a tmux server's panes after
    // kill-server): only what stays is left running.
    std::map<pid_t, Process> left;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);;) {
      reap();
      left = descendants();
      if (left.empty()) return;
      if (std::chrono::steady_clock::now() > until) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string names;
    for (const auto& [pid, p] : left) names += "\n  " + std::to_string(pid) + " " + p.command;
    ADD_FAILURE() << "still running after the tests:" << names;
    // Ended all the same, so that one faulty test does not load the next.
    for (int signo : {SIGTERM, SIGKILL}) {
      for (const auto& [pid, p] : left) kill(pid, signo);
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!left.empty() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        reap();
        left = descendants();
      }
      if (left.empty()) return;
    }
  }
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new NoProcessLeft);

}  // namespace
