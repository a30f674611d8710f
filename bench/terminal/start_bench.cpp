// Start-up beside a program that starts about as fast as a terminal program
// can: kuku's start to its first complete frame against bsdgames'
// arithmetic to its first prompt. Both run on the same kind of
// pseudo-terminal (80 x 25, TERM=xterm-256color, LANG=C.UTF-8), one after
// the other, the order swapped each round so that neither always runs on a
// warmer machine.
//   kuku_start_bench PATH-TO-KUKU PATH-TO-ARITHMETIC
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int ROUNDS = 30;
// A program has shown all it will before reading a key once its output has
// paused this long.
constexpr auto QUIET = 150ms;

// Milliseconds from just before the fork to the last byte before the
// program waits for a key; a negative number if it failed to start.
double time_to_first_wait(const char* program, const char* argument) {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int fd = -1;
  const Clock::time_point start = Clock::now();
  const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
  if (pid < 0) return -1;
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  Clock::time_point last{};
  std::size_t bytes = 0;
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(QUIET.count())) <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    bytes += static_cast<std::size_t>(n);
    last = Clock::now();
  }
  close(fd);  // a hang-up for the program, which ends it
  int status = 0;
  waitpid(pid, &status, 0);
  if (bytes == 0) return -1;
  return std::chrono::duration<double, std::milli>(last - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kuku_start_bench PATH-TO-KUKU PATH-TO-ARITHMETIC\n");
    return 2;
  }
  std::vector<double> kuku, arithmetic;
  for (int round = 0; round < ROUNDS; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool kuku_turn = (turn == 0) == (round % 2 == 0);
      const double ms = kuku_turn ? time_to_first_wait(argv[1], "--terminal") : time_to_first_wait(argv[2], nullptr);
      if (ms < 0) {
        std::fprintf(stderr, "%s showed nothing\n", kuku_turn ? argv[1] : argv[2]);
        return 1;
      }
      (kuku_turn ? kuku : arithmetic).push_back(ms);
    }
  }
  const double k = median(kuku), a = median(arithmetic);
  std::printf("start to the first complete frame: kuku %.2f ms (goal 4 ms), arithmetic to its first prompt %.2f ms; "
              "ratio %.1f (medians of %d, alternating)\n",
              k, a, k / a, ROUNDS);
  return 0;
}
