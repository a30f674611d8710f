// A program started on a pseudo-terminal of 80 x 25 (TERM=xterm-256color,
// LANG=C.UTF-8), as the whole-process benches run kuku and what they set
// beside it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

// A command line, and the environment it runs in: the variables given are
// set over this program's own.
struct Command {
  std::vector<std::string> argv;
  std::vector<std::pair<std::string, std::string>> environment;
};

// Only in the child after fork(): sets its environment and becomes the command.
[[noreturn]] inline void exec_command(const Command& c) {
  for (const auto& [name, value] : c.environment) setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  for (const std::string& a : c.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

struct PtyChild {
  pid_t pid = -1;
  int fd = -1;  // the terminal's side of the pseudo-terminal; -1 if it did not start
};

inline PtyChild start_on_pty(const Command& c) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  PtyChild child;
  child.pid = forkpty(&child.fd, nullptr, nullptr, &size);
  if (child.pid < 0) return {};
  if (child.pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    exec_command(c);
  }
  // Programs started after this one must not hold its terminal open: it
  // would never hang up.
  fcntl(child.fd, F_SETFD, FD_CLOEXEC);
  return child;
}

// Hangs up on the child, which ends it, and waits for it; its exit status.
inline int hang_up(PtyChild& child) {
  close(child.fd);
  child.fd = -1;
  int status = 0;
  waitpid(child.pid, &status, 0);
  return status;
}

// What a program showed before it first waited for a key.
struct FirstWait {
  double ms = -1;  // from just before the fork to the last byte; negative if it showed nothing
  std::string shown;
};

// A program has shown all it will before reading a key once its output has
// paused this long; one that shows nothing for FIRST_BYTE shows nothing.
inline constexpr std::chrono::milliseconds QUIET{150}, FIRST_BYTE{10'000};

inline FirstWait time_to_first_wait(const Command& c) {
  const Clock::time_point start = Clock::now();
  PtyChild child = start_on_pty(c);
  if (child.fd < 0) return {};
  FirstWait out;
  Clock::time_point last{};
  char buffer[65536];
  for (;;) {
    pollfd p{child.fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>((out.shown.empty() ? FIRST_BYTE : QUIET).count())) <= 0) break;
    const ssize_t n = read(child.fd, buffer, sizeof buffer);
    if (n <= 0) break;
    out.shown.append(buffer, static_cast<std::size_t>(n));
    last = Clock::now();
  }
  hang_up(child);
  if (!out.shown.empty()) out.ms = std::chrono::duration<double, std::milli>(last - start).count();
  return out;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace bench
