// Start-up beside a program that starts about as fast as a terminal program
// can: kuku's start to its first complete frame against bsdgames'
// arithmetic to its first prompt. Both run on the same kind of
// pseudo-terminal (80 x 25, TERM=xterm-256color, LANG=C.UTF-8), one after
// the other, the order swapped each round so that neither always runs on a
// warmer machine.
//   kuku_start_bench PATH-TO-KUKU PATH-TO-ARITHMETIC
#include <cstdio>
#include <vector>

#include "pty_run.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kuku_start_bench PATH-TO-KUKU PATH-TO-ARITHMETIC\n");
    return 2;
  }
  constexpr int ROUNDS = 30;
  const bench::Command kuku_command{{argv[1], "--terminal"}, {}}, arithmetic_command{{argv[2]}, {}};
  std::vector<double> kuku, arithmetic;
  for (int round = 0; round < ROUNDS; ++round) {
    for (int turn = 0; turn < 2; ++turn) {
      const bool kuku_turn = (turn == 0) == (round % 2 == 0);
      const double ms = bench::time_to_first_wait(kuku_turn ? kuku_command : arithmetic_command).ms;
      if (ms < 0) {
        std::fprintf(stderr, "%s showed nothing\n", kuku_turn ? argv[1] : argv[2]);
        return 1;
      }
      (kuku_turn ? kuku : arithmetic).push_back(ms);
    }
  }
  const double k = bench::median(kuku), a = bench::median(arithmetic);
  std::printf("start to the first complete frame: kuku %.2f ms (goal 4 ms), arithmetic to its first prompt %.2f ms; "
              "ratio %.1f (medians of %d, alternating)\n",
              k, a, k / a, ROUNDS);
  return 0;
}
