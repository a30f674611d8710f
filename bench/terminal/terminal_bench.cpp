// Whole-process figures of the terminal front end: kuku runs on a
// pseudo-terminal of 80 x 25 (TERM=xterm-256color), this program types at it
// and counts what it writes back and the write() calls it makes for that.
//   kuku_terminal_bench PATH-TO-KUKU
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

// kuku has sent all it will for now once the line is quiet this long.
constexpr auto QUIET = 300ms;

struct Burst {
  std::size_t bytes = 0;
};

// Reads what the child writes until the line has been quiet for QUIET.
Burst read_burst(int fd) {
  Burst b;
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(QUIET.count())) <= 0) return b;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return b;
    b.bytes += static_cast<std::size_t>(n);
  }
}

Burst type(int fd, const std::string& keys) {
  if (write(fd, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) std::perror("write");
  return read_burst(fd);
}

// Time the process has run on a CPU, in nanoseconds.
long long cpu_ns(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long run = 0;
  in >> run;
  return run;
}

// The write() calls (and their kin) the process has made so far.
long long write_calls(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  long long value = 0;
  while (in >> key >> value) {
    if (key == "syscw:") return value;
  }
  return -1;
}

long long wakeups(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  long long value = 0, total = 0;
  while (in >> key) {
    if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
      in >> value;
      total += value;
    }
  }
  return total;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kuku_terminal_bench PATH-TO-KUKU\n");
    return 2;
  }
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int fd = -1;
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
  if (pid < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(argv[1], argv[1], "--terminal", static_cast<char*>(nullptr));
    _exit(127);
  }
  const Burst first = read_burst(fd);
  const long long first_writes = write_calls(pid);
  const Burst digit = type(fd, "5");
  const long long digit_writes = write_calls(pid) - first_writes;
  type(fd, "\x7f");  // the digit taken back
  type(fd, "\x1bOP");  // F1: the quit prompt
  const long long before_question = write_calls(pid);
  const Burst question = type(fd, "n");  // no: the prompt goes, a new question comes
  const long long question_writes = write_calls(pid) - before_question;

  const long long cpu_before = cpu_ns(pid), wakeups_before = wakeups(pid);
  pollfd p{fd, POLLIN, 0};
  const int output_while_waiting = poll(&p, 1, 10'000);
  const long long cpu_waiting = cpu_ns(pid) - cpu_before, woken = wakeups(pid) - wakeups_before;

  type(fd, "\x1bOP");
  type(fd, "y");  // the score
  if (write(fd, "a", 1) != 1) std::perror("write");
  read_burst(fd);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);

  std::printf("first frame: %zu bytes in %lld write() calls (goal 1)\n", first.bytes, first_writes);
  std::printf("one echoed digit: %zu bytes (goal 64) in %lld write() calls (goal 1)\n", digit.bytes, digit_writes);
  std::printf("new question (after F1, N): %zu bytes (goal 3072) in %lld write() calls (goal 1)\n", question.bytes,
              question_writes);
  std::printf("waiting 10 s for a key: %lld ns of CPU, %lld wake-ups, %s (goal 0)\n", cpu_waiting, woken,
              output_while_waiting == 0 ? "no output" : "output came");
  std::printf("peak memory: %.2f MiB (goal 8 MiB)\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
  std::printf("exit status: %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}
