/*
 * Tests how the drill picks its questions, first the arithmetic alone, then with a scripted clock
 * and tick timer, then over a whole scripted run read off the screen. The ones digit of ticks plus
 * seconds becomes the right operand and the tens digit the left. A pair equal to the one before is
 * moved on by one.
 */
#include "drill/question.h"

#include <gtest/gtest.h>

#include <set>

#include "console/keys.h"
#include "drill/program.h"
#include "support/machine_rig.h"

namespace {

TEST(ChooseQuestion, TakesTheOnesAndTensOfTheSumAndStepsOnceAwayFromThePairBefore) {
  struct Case {
    std::uint16_t prev_left, prev_right, ticks, seconds, left, right;
  };
  // 519 gives 1 x 9, the pair before, so the seed moves to 520 and the step carries into the tens:
  // 2 x 0. 65530 + 10 wraps at 16 bits to 4, hence 0 x 4.
  const Case cases[] = {
      {0, 0, 1200, 0, 0, 1},   // the first question is never 0 x 0
      {0, 0, 1180, 20, 0, 1},
      {1, 9, 519, 0, 2, 0},
      {9, 9, 99, 0, 0, 0},
      {3, 5, 65535, 0, 0, 0},  // the seed wraps to 0
      {3, 5, 65530, 5, 0, 0},
      {0, 0, 65530, 10, 0, 4}, // the sum wraps
      {4, 2, 3456, 7, 6, 3},
  };
  for (const Case& c : cases) {
    // The previous pair is initialised right operand first.
    drill::Question q{0, 0, c.prev_right, c.prev_left};
    drill::choose_question(q, c.ticks, c.seconds);
    EXPECT_EQ(q.left, c.left) << c.ticks << "+" << c.seconds;
    EXPECT_EQ(q.right, c.right) << c.ticks << "+" << c.seconds;
    EXPECT_EQ(q.prev_left, q.left);
    EXPECT_EQ(q.prev_right, q.right);
  }
}

TEST(NextQuestion, ReadsTheClockSecondsAndTheTickCounter) {
  host::ScriptedHost h;
  h.set_time_of_day({10, 20, 47});
  pc98::Machine m(h);
  services::TickTimer timer(h);
  EXPECT_EQ(drill::clock_seconds(m), 47);
  timer.tick_set(drill::clock_seconds(m));
  timer.timer_start();
  // A tick is 10 ms, and the extra 1.23 s also carries the clock into its next second.
  h.advance_ms(1230);  // ticks 47 + 123 = 170, seconds 48
  drill::Question q;
  drill::next_question(m, timer, q);
  EXPECT_EQ(q.left, 1);  // 218
  EXPECT_EQ(q.right, 8);
}

TEST(NextQuestion, NeverRepeatsThePairBeforeOverALongRun) {
  // A pupil who answers everything right, at uneven speeds.
  host::ScriptedHost h;
  h.set_time_of_day({8, 59, 3});
  pc98::Machine m(h);
  std::vector<test::Pair> asked;
  std::uint64_t step = 0;
  h.on_key_wait([&](const pc98::Screen& s, std::size_t) {
    // Delays range from 7 to 266 ms; 37 and 260 share no factor, so all 260 values occur before
    // one repeats.
    h.set_key_delay_ms(7 + (step++ * 37) % 260);
    // Queued keys belong to the question already read; an empty script means a new one is waiting.
    if (h.keys_left() > 0) return;
    if (asked.size() == 3000) {
      h.add_keys({console::KEY_F1, console::KEY_Y, pc98::key_for_ascii(' ')});
      return;
    }
    const auto q = test::question_on(s);
    // A failure returns from this callback only; with no keys added, the run then ends in
    // ScriptExhausted.
    ASSERT_TRUE(q);
    asked.push_back(*q);
    for (pc98::KeyCode k : test::answer_keys(q->left * q->right)) h.add_key(k);
    h.add_key(pc98::key_for_ascii(' '));
  });
  const drill::Tally t = drill::run_program(m);
  EXPECT_EQ(t.correct, 3000);
  EXPECT_EQ(t.wrong, 0);
  std::set<std::pair<int, int>> distinct;
  for (std::size_t i = 0; i < asked.size(); ++i) {
    distinct.insert({asked[i].left, asked[i].right});
    if (i > 0) {
      ASSERT_FALSE(asked[i] == asked[i - 1]) << "question " << i << " repeats " << asked[i].left << " x " << asked[i].right;
    }
  }
  EXPECT_EQ(distinct.size(), 100u) << "every pair can be asked";
}

}  // namespace
