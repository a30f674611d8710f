#include "drill/drill.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "drill/program.h"
#include "support/machine_rig.h"

namespace {

using console::KEY_F1;
using console::KEY_SMALL_N;
using console::KEY_SMALL_Y;
using pc98::KeyCode;
using test::attr_at;
using test::Pair;
using test::question_on;
using test::slot_attr;
using test::slot_digit;
using test::text_at;

const KeyCode SPACE = pc98::key_for_ascii(' ');
const KeyCode ENTER = console::KEY_ENTER;
KeyCode digit(int d) { return console::KEY_MAIN_DIGITS[static_cast<std::size_t>(d)]; }

// The columns of the question line's four glyphs and the two answer slots.
constexpr int QUESTION_COLUMNS[] = {1, 16, 31, 43};
constexpr int ANSWER_COLUMNS[] = {57, 68};

// Started at hh:mm:17, the first question is 3 x 4 (seed 17 + 17 = 34).
struct Drill : ::testing::Test {
  static constexpr int START_SECOND = 17;
  test::Rig rig;
  std::vector<pc98::Screen> waits;  // the screen at every key wait, in order
  void SetUp() override {
    rig.host.set_time_of_day({9, 30, START_SECOND});
    rig.host.on_key_wait([this](const pc98::Screen& s, std::size_t) { waits.push_back(s); });
  }
  void keys(std::initializer_list<KeyCode> k) { rig.host.add_keys(k); }
  drill::Tally run() { return drill::run_program(rig.m); }
  // Quit at the next answer field, then leave the score with a key.
  void quit() { keys({KEY_F1, KEY_SMALL_Y, SPACE}); }
};

TEST_F(Drill, ARightAnswerCountsRepaintsAndWaitsForAKey) {
  keys({digit(1), digit(2), ENTER, SPACE});
  quit();
  const drill::Tally t = run();
  EXPECT_EQ(t.correct, 1);
  EXPECT_EQ(t.wrong, 0);
  ASSERT_GE(waits.size(), 5u);
  EXPECT_EQ(question_on(waits[0]), (Pair{3, 4}));
  // Waits 0-2 are the answer field's; wait 3 is the one after the right answer.
  const pc98::Screen& after = waits[3];
  EXPECT_EQ(text_at(after, 1, 22, 13), "せいかい数：1");
  for (int c = 1; c <= 13; ++c) EXPECT_EQ(attr_at(after, c, 22), 0xE1);
  EXPECT_EQ(slot_digit(after, 57), 1);
  EXPECT_EQ(slot_digit(after, 68), 2);
  for (int c : QUESTION_COLUMNS) EXPECT_EQ(slot_attr(after, c), 0xC1);
  for (int c : ANSWER_COLUMNS) EXPECT_EQ(slot_attr(after, c), 0xC1);
  // The key brings a new question with blank answer slots.
  const auto next = question_on(waits[4]);
  ASSERT_TRUE(next);
  EXPECT_FALSE(*next == (Pair{3, 4}));
  EXPECT_EQ(slot_digit(waits[4], 57), test::BLANK);
  EXPECT_EQ(slot_digit(waits[4], 68), test::BLANK);
}

TEST_F(Drill, AWrongAnswerFlashesRingsTwiceAndAsksTheSameQuestionAgain) {
  keys({digit(2), digit(1), ENTER});
  quit();
  const drill::Tally t = run();
  EXPECT_EQ(t.wrong, 1);
  EXPECT_EQ(t.correct, 0);
  ASSERT_EQ(rig.host.bells().size(), 2u);
  for (const host::BellRecord& bell : rig.host.bells()) {
    EXPECT_EQ(bell.keys_read, 3u);
    EXPECT_EQ(text_at(bell.screen, 1, 23, 13), "まちがい数：1");
    EXPECT_EQ(attr_at(bell.screen, 13, 23), 0x41);
    for (int c : QUESTION_COLUMNS) EXPECT_EQ(slot_attr(bell.screen, c), 0x01) << c;
    for (int c : ANSWER_COLUMNS) EXPECT_EQ(slot_attr(bell.screen, c), 0x01) << c;
    EXPECT_EQ(slot_digit(bell.screen, 57), 2);
    EXPECT_EQ(slot_digit(bell.screen, 68), 1);
  }
  // Back in red, the same question, the field empty for another try.
  const pc98::Screen& retry = waits[3];
  EXPECT_EQ(question_on(retry), (Pair{3, 4}));
  for (int c : QUESTION_COLUMNS) EXPECT_EQ(slot_attr(retry, c), 0x41) << c;
  for (int c : ANSWER_COLUMNS) EXPECT_EQ(slot_attr(retry, c), 0x41) << c;
  EXPECT_EQ(text_at(retry, 70, 23, 8), "        ");
}

TEST_F(Drill, ThreeWrongTriesThenTheRightOne) {
  keys({digit(2), digit(1), ENTER, digit(7), ENTER, digit(9), digit(9), ENTER, digit(1), digit(2), ENTER, SPACE});
  quit();
  const drill::Tally t = run();
  EXPECT_EQ(t.wrong, 3);
  EXPECT_EQ(t.correct, 1);
  EXPECT_EQ(rig.host.bells().size(), 6u);
  // The wait after the right answer: everything yellow again, both counts shown.
  const pc98::Screen& after = waits[11];
  EXPECT_EQ(question_on(after), (Pair{3, 4}));
  for (int c : QUESTION_COLUMNS) EXPECT_EQ(slot_attr(after, c), 0xC1) << c;
  EXPECT_EQ(text_at(after, 1, 23, 13), "まちがい数：3");
  EXPECT_EQ(text_at(after, 1, 22, 13), "せいかい数：1");
  // 99 cannot be shown: at its bells the slots still show the 7 of the try before, in black.
  const host::BellRecord& bell_99 = rig.host.bells()[4];
  EXPECT_EQ(bell_99.keys_read, 8u);
  EXPECT_EQ(slot_digit(bell_99.screen, 57), test::BLANK);
  EXPECT_EQ(slot_digit(bell_99.screen, 68), 7);
}

TEST_F(Drill, ZeroAndALeadingZeroAreRightAnswers) {
  // 3 x 4 first, then steer the clock to 0 x 7, then to 1 x 7.
  keys({digit(1), digit(2), ENTER, SPACE, digit(0), ENTER, SPACE, digit(0), digit(7), ENTER, SPACE});
  quit();
  rig.host.on_key_wait([this](const pc98::Screen& s, std::size_t read) {
    waits.push_back(s);
    if (read == 3) test::steer_to(rig.host, START_SECOND, {0, 7}, {3, 4});
    if (read == 6) test::steer_to(rig.host, START_SECOND, {1, 7}, {0, 7});
  });
  const drill::Tally t = run();
  EXPECT_EQ(question_on(waits[4]), (Pair{0, 7}));
  EXPECT_EQ(question_on(waits[7]), (Pair{1, 7}));
  EXPECT_EQ(slot_digit(waits[6], 57), test::BLANK);  // 0 stands alone in the ones slot
  EXPECT_EQ(slot_digit(waits[6], 68), 0);
  EXPECT_EQ(slot_digit(waits[10], 68), 7);
  EXPECT_EQ(t.correct, 3);
  EXPECT_EQ(t.wrong, 0);
}

TEST_F(Drill, NinetyFiveIsWrongAndLeavesTheAnswerSlots) {
  keys({digit(9), digit(5), ENTER});
  quit();
  run();
  ASSERT_EQ(rig.host.bells().size(), 2u);
  const pc98::Screen& retry = waits[3];
  EXPECT_EQ(slot_digit(retry, 57), test::BLANK);
  EXPECT_EQ(slot_digit(retry, 68), test::BLANK);
  EXPECT_EQ(text_at(retry, 1, 23, 13), "まちがい数：1");
}

TEST_F(Drill, F1ThenNoRemovesThePromptAndAsksANewQuestion) {
  keys({digit(5), KEY_F1, pc98::key_for_ascii('x'), KEY_SMALL_N});
  quit();
  // The clock stands still, so the new question comes from the same seed: the step away from 3 x 4.
  const drill::Tally t = run();
  EXPECT_EQ(t.correct, 0);
  EXPECT_EQ(t.wrong, 0);
  const pc98::Screen& prompt = waits[2];
  EXPECT_EQ(text_at(prompt, 16, 25, 28), "終了してようですか（Ｙ／Ｎ）");
  for (int c = 16; c <= 43; ++c) EXPECT_EQ(attr_at(prompt, c, 25), 0xE1);
  // Any other key at the prompt rings and the prompt stays.
  ASSERT_EQ(rig.host.bells().size(), 1u);
  EXPECT_EQ(rig.host.bells()[0].keys_read, 3u);
  EXPECT_EQ(text_at(waits[3], 16, 25, 28), "終了してようですか（Ｙ／Ｎ）");
  const pc98::Screen& next = waits[4];
  EXPECT_EQ(text_at(next, 16, 25, 28), std::string(28, ' '));
  EXPECT_EQ(text_at(next, 1, 25, 10), "Ｆ１：終了");
  const auto q = question_on(next);
  ASSERT_TRUE(q);
  EXPECT_EQ(*q, (Pair{3, 5}));
  EXPECT_EQ(text_at(next, 1, 22, 13), "せいかい数： ");
  EXPECT_EQ(text_at(next, 1, 23, 13), "まちがい数： ");
}

TEST_F(Drill, F1AfterARightAnswerThenYesKeepsItCountedAndShowsTheScore) {
  keys({digit(1), digit(2), ENTER, KEY_F1, KEY_SMALL_Y, SPACE});
  const drill::Tally t = run();
  EXPECT_EQ(t.correct, 1);
  const pc98::Screen& score = waits.back();  // the wait for the final key
  EXPECT_EQ(slot_digit(score, 5), 1);
  EXPECT_EQ(slot_digit(score, 18), 0);
  EXPECT_EQ(slot_digit(score, 32), 0);
  EXPECT_TRUE(test::glyph_at(score, glyph::glyph_points, 47));
}

TEST_F(Drill, TheFinalWaitEndsOnlyAtAKeyWithACharacterAndLeavesABlankScreen) {
  keys({KEY_F1, KEY_SMALL_Y, KEY_F1, pc98::make_key(pc98::scan::SHIFT, 0), pc98::key_for_ascii('k')});
  run();
  EXPECT_EQ(rig.host.keys_left(), 0u);
  // Score 0 with nothing judged: blank, blank, 0, then the unit glyph.
  const pc98::Screen& score = waits.back();
  EXPECT_EQ(slot_digit(score, 5), test::BLANK);
  EXPECT_EQ(slot_digit(score, 18), test::BLANK);
  EXPECT_EQ(slot_digit(score, 32), 0);
  EXPECT_TRUE(test::glyph_at(score, glyph::glyph_points, 47));
  const pc98::Screen& end = rig.m.screen();
  for (const pc98::TextCell& c : end.cells) ASSERT_EQ(c.code, 0x20);
  for (std::uint8_t p : end.pixels) ASSERT_EQ(p, 0);
}

TEST_F(Drill, RunningOutOfScriptedKeysEndsWithAClearError) {
  keys({digit(1)});
  EXPECT_THROW(run(), host::ScriptExhausted);
}

}  // namespace

namespace {

// Counts that reach the top of their 16 bits stay there and show unsigned.
TEST(Tally, StopsAt65535AndShowsUnsigned) {
  struct Case {
    std::uint16_t before, after;
    const char* shown;
  };
  const Case cases[] = {{32767, 32768, "32768"}, {65534, 65535, "65535"}, {65535, 65535, "65535"}};
  for (const Case& c : cases) {
    test::Rig rig;
    rig.host.add_keys({SPACE});
    services::TickTimer timer(rig.host);
    drill::DrillState d{rig.m, timer};
    d.question = {4, 3, 4, 3};
    d.tally = {c.before, c.before};
    drill::on_wrong(d, 21);
    drill::on_correct(d, 4, 3);
    EXPECT_EQ(d.tally.wrong, c.after);
    EXPECT_EQ(d.tally.correct, c.after);
    EXPECT_EQ(text_at(rig.m.screen(), 1, 23, 17), std::string("まちがい数：") + c.shown);
    EXPECT_EQ(text_at(rig.m.screen(), 1, 22, 17), std::string("せいかい数：") + c.shown);
  }
}

}  // namespace
