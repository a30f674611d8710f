// Bytes kuku writes for a new question after a right answer, the one figure
// that needs the question read off the screen: kuku runs in tmux (80 x 25,
// TERM=tmux-256color), pipe-pane records what it writes, and the answer is
// read from the glyphs.
//   kuku_question_bench PATH-TO-KUKU
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "drill_screen.h"
#include "tmux_pane.h"

namespace {

long file_size(const std::string& path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0 ? static_cast<long>(s.st_size) : 0;
}

// The size once kuku has stopped writing for a while.
long settled_size(const std::string& path) {
  long size = file_size(path);
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long now = file_size(path);
    if (now == size) return size;
    size = now;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kuku_question_bench PATH-TO-KUKU\n");
    return 2;
  }
  e2e::TmuxPane pane(80, 25, std::string(argv[1]) + " --terminal");
  const std::string log = pane.dir() + "/written";
  pane.tmux("pipe-pane -t kuku -O " + e2e::shell_quote("cat > " + log));
  constexpr int ROUNDS = 10;
  long total = 0, least = -1, most = 0;
  std::optional<e2e::Pair> before;
  for (int round = 0; round < ROUNDS; ++round) {
    std::optional<e2e::Pair> q;
    if (!pane.wait_for([&](const e2e::Grid& g) {
          q = e2e::open_question(g);
          return q && q != before;
        })) {
      std::fprintf(stderr, "no question on the screen\n");
      return 1;
    }
    const std::string count = "せいかい数：" + std::to_string(round + 1);
    pane.literal(std::to_string(q->left * q->right));
    pane.keys("Enter");
    if (!pane.wait_for([&](const e2e::Grid& g) { return g.text(1, 22, 14).rfind(count, 0) == 0; })) {
      std::fprintf(stderr, "the right answer was not counted\n");
      return 1;
    }
    const long start = settled_size(log);
    pane.keys("Space");
    if (!pane.wait_for([&](const e2e::Grid& g) { return e2e::open_question(g) && e2e::open_question(g) != q; })) {
      std::fprintf(stderr, "no new question\n");
      return 1;
    }
    const long bytes = settled_size(log) - start;
    total += bytes;
    least = least < 0 || bytes < least ? bytes : least;
    most = bytes > most ? bytes : most;
    before = q;
  }
  std::printf("new question after a right answer: %ld-%ld bytes, mean %ld, over %d questions (goal 3072)\n", least,
              most, total / ROUNDS, ROUNDS);
  return 0;
}
