// A long run: 100,000 questions answered right, wrong and skipped in a fixed
// pattern. The counts must match the pattern, memory must not grow, and the
// screen at the end must be what a short run to the same question shows.
#include <gtest/gtest.h>
#include <malloc.h>

#include "console/keys.h"
#include "drill/program.h"
#include "support/machine_rig.h"

namespace {

using pc98::KeyCode;
using test::Pair;

const KeyCode SPACE = pc98::key_for_ascii(' ');

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MEASURES_HEAP = false;  // the sanitizer's allocator keeps its own books
#else
constexpr bool MEASURES_HEAP = true;
#endif

// Small blocks and the large ones malloc maps on their own.
std::size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void push(host::ScriptedHost& h, const std::vector<KeyCode>& keys) {
  for (KeyCode k : keys) h.add_key(k);
}

// The screen at the wait after the right answer to the last question.
struct Outcome {
  drill::Tally tally;
  pc98::Screen last;
  Pair last_question{};
};

TEST(Soak, AHundredThousandQuestions) {
  constexpr std::size_t QUESTIONS = 100'000;
  host::ScriptedHost h;
  h.keep_bell_screens(false);
  h.set_time_of_day({10, 0, 17});
  h.set_key_delay_ms(13);
  pc98::Machine m(h);
  std::size_t question = 0;
  std::uint32_t right = 0, wrong = 0;
  std::size_t heap_at_10k = 0, heap_at_end = 0;
  Outcome out;
  bool capture_next_wait = false;
  h.on_key_wait([&](const pc98::Screen& s, std::size_t) {
    if (capture_next_wait && h.keys_left() == 1) {  // only the key after the right answer is left
      out.last = s;
      capture_next_wait = false;
    }
    if (h.keys_left() > 0) return;
    if (question == QUESTIONS) {
      push(h, {console::KEY_F1, console::KEY_SMALL_Y, SPACE});
      return;
    }
    const auto q = test::question_on(s);
    ASSERT_TRUE(q) << "question " << question;
    const int product = q->left * q->right;
    ++question;
    if (question == 10'000) heap_at_10k = heap_in_use();
    if (question == QUESTIONS) heap_at_end = heap_in_use();
    if (question == QUESTIONS) {
      out.last_question = *q;
      push(h, test::answer_keys(product));
      capture_next_wait = true;  // the wait after the right answer
      push(h, {SPACE});
      ++right;
    } else if (question % 11 == 5) {
      push(h, {console::KEY_F1, console::KEY_SMALL_N});
    } else if (question % 7 == 3) {
      push(h, test::answer_keys((product + 1) % 100));
      push(h, test::answer_keys(product));
      push(h, {SPACE});
      ++wrong;
      ++right;
    } else {
      push(h, test::answer_keys(product));
      push(h, {SPACE});
      ++right;
    }
  });
  out.tally = drill::run_program(m);

  EXPECT_EQ(question, QUESTIONS);
  EXPECT_EQ(out.tally.correct, std::min<std::uint32_t>(right, 65535));
  EXPECT_EQ(out.tally.wrong, std::min<std::uint32_t>(wrong, 65535));
  if (MEASURES_HEAP) {
    EXPECT_LE(heap_at_end, heap_at_10k + 4096) << "the heap grew over the run";
  }

  // A short run to the same last question: a wrong answer and a right one to 3 x 4 first.
  host::ScriptedHost sh;
  sh.set_time_of_day({10, 0, 17});  // the first question is 3 x 4
  pc98::Machine sm(sh);
  pc98::Screen short_last;
  int short_question = 0;
  bool capture = false;
  sh.on_key_wait([&](const pc98::Screen& screen, std::size_t) {
    if (capture && sh.keys_left() == 1) {
      short_last = screen;
      capture = false;
    }
    // Before the key that brings the second question, move the clock to the last one.
    if (short_question == 1 && sh.keys_left() == 1) test::steer_to(sh, 17, out.last_question, {3, 4});
    if (sh.keys_left() > 0) return;
    ++short_question;
    if (short_question == 1) {
      push(sh, test::answer_keys(13));
      push(sh, test::answer_keys(12));
    } else if (short_question == 2) {
      push(sh, test::answer_keys(out.last_question.left * out.last_question.right));
      capture = true;
    } else {
      push(sh, {console::KEY_F1, console::KEY_SMALL_Y});
    }
    push(sh, {SPACE});
  });
  drill::run_program(sm);
  ASSERT_TRUE(test::question_on(short_last)) << "the short run did not reach the question";
  int differing = 0;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const bool count_digits = (row == 22 || row == 23) && column >= 13 && column <= 17;
      const pc98::TextCell& a = out.last.cell(column - 1, row - 1);
      const pc98::TextCell& b = short_last.cell(column - 1, row - 1);
      if (count_digits) {
        differing += !(a == b);
      } else {
        EXPECT_EQ(a, b) << "(" << column << ", " << row << ")";
      }
    }
  }
  EXPECT_GT(differing, 0);
  EXPECT_EQ(out.last.pixels, short_last.pixels);
}

}  // namespace
