/*
 * Checks the yes/no prompt and the key codes that the console code compares with. A key code holds
 * the scan code in its high byte and the character in its low byte, and both have to match. The
 * prompt test scripts keys on a fresh rig, where refused keys show up as bells.
 */
#include "console/keys.h"

#include <gtest/gtest.h>

#include "support/machine_rig.h"

namespace {

TEST(AskYesNo, AnswersYAndNWithoutABellAndRingsAtEverythingElse) {
  struct Case {
    std::vector<pc98::KeyCode> keys;
    std::int16_t answer;
    std::size_t bells;
  };
  // The last key of a case gives the answer and those before it ring once each: x, Enter and F1
  // make three bells before the small n.
  const Case cases[] = {
      {{console::KEY_SMALL_Y}, console::ANSWER_YES, 0},
      {{console::KEY_Y}, console::ANSWER_YES, 0},
      {{console::KEY_N}, console::ANSWER_NO, 0},
      {{pc98::key_for_ascii('x'), console::KEY_ENTER, console::KEY_F1, console::KEY_SMALL_N}, console::ANSWER_NO, 3},
      // The letter's character with another scan code is not the Y key.
      {{pc98::make_key(0x00, 'y'), 0x0059, console::KEY_Y}, console::ANSWER_YES, 2},
  };
  for (const Case& c : cases) {
    test::Rig rig;
    for (pc98::KeyCode k : c.keys) rig.host.add_key(k);
    EXPECT_EQ(console::ask_yes_no(rig.m), c.answer);
    EXPECT_EQ(rig.host.bell_count(), c.bells);
    EXPECT_EQ(rig.host.keys_left(), 0u);
  }
}

TEST(KeyCodes, TheKeyboardTableGivesTheDrillsCodes) {
  // Front ends build KeyCodes from the scan-code table; these are the values the drill compares with.
  EXPECT_EQ(pc98::key_for_ascii('Y'), console::KEY_Y);
  EXPECT_EQ(pc98::key_for_ascii('y'), console::KEY_SMALL_Y);
  EXPECT_EQ(pc98::key_for_ascii('N'), console::KEY_N);
  EXPECT_EQ(pc98::key_for_ascii('n'), console::KEY_SMALL_N);
  EXPECT_EQ(pc98::key_for_ascii('\r'), console::KEY_ENTER);
  EXPECT_EQ(pc98::key_for_ascii('\b'), console::KEY_BACKSPACE);
  EXPECT_EQ(pc98::make_key(pc98::scan::function_key(1), 0), console::KEY_F1);
  // Both digit tables are indexed by the digit's value, so entry 7 is the 7 key.
  for (int d = 0; d < 10; ++d) {
    const auto i = static_cast<std::size_t>(d);
    EXPECT_EQ(pc98::key_for_ascii(static_cast<char>('0' + d)), console::KEY_MAIN_DIGITS[i]);
    EXPECT_EQ(pc98::make_key(pc98::scan::pad_digit(d), static_cast<std::uint8_t>('0' + d)), console::KEY_PAD_DIGITS[i]);
  }
  // 4735h and 0535h are two different keys that both carry '5' (35h). With scan code 00h, even 35h
  // is not a digit key.
  EXPECT_TRUE(console::is_digit_key(0x4735));
  EXPECT_TRUE(console::is_digit_key(0x0535));
  EXPECT_FALSE(console::is_digit_key(0x0025));  // shift-5's character on the 5 key
  EXPECT_FALSE(console::is_digit_key(0x0035));
}

}  // namespace
