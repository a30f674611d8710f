/*
 * Feeds read_answer scripted keys on a test machine and checks what it returns, stores, shows and
 * rings. The state table runs one FieldCase at a time on a fresh rig and looks at the outcome
 * after the call. The other two tests record the screen at each wait for a key, to see the blanks
 * and colours that later output covers. Graphics mode is entered before each call, and the field
 * stands at column 70 of row 23 throughout.
 */
#include "console/answer_field.h"

#include <gtest/gtest.h>

#include <cstring>

#include "console/keys.h"
#include "services/screen_services.h"
#include "support/machine_rig.h"

namespace {

using console::KEY_BACKSPACE;
using console::KEY_ENTER;
using console::KEY_F1;
using pc98::KeyCode;

// d indexes the table directly, so it has to be 0 to 9; the same holds for pad_digit.
KeyCode main_digit(int d) { return console::KEY_MAIN_DIGITS[static_cast<std::size_t>(d)]; }
KeyCode pad_digit(int d) { return console::KEY_PAD_DIGITS[static_cast<std::size_t>(d)]; }

// A script of keys and the state it has to leave. The last key must be the one that ends the call,
// since the test also fails on keys left over.
struct FieldCase {
  // Becomes part of the gtest name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::vector<KeyCode> keys;
  std::int16_t max;
  // With 0, Enter is accepted after one digit or more; with 1, only once max digits are in.
  std::int16_t mode;
  std::int16_t result;
  std::string destination;  // the first bytes of the 10-byte destination afterwards ('z' was there before)
  std::vector<std::size_t> bells_after_key;  // how many keys had been read at each bell
  std::string field;        // columns 70-77 afterwards
};

// A case reads as its name where gtest shows it, not as its bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class AnswerField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(AnswerField, FollowsItsStateTable) {
  const FieldCase& c = GetParam();
  test::Rig rig;
  services::enter_graphics_mode(rig.m);
  for (KeyCode k : c.keys) rig.host.add_key(k);
  char destination[10];
  // The filler shows how far the call writes: after 42 and Enter eight z remain, so no zero byte
  // follows the digits.
  std::memset(destination, 'z', sizeof destination);
  EXPECT_EQ(console::read_answer(rig.m, destination, 70, 23, c.max, c.mode), c.result);
  // Compares only as many bytes as the case lists, so "1z" checks the digit and the byte after it.
  EXPECT_EQ(std::string(destination, c.destination.size()), c.destination);
  EXPECT_EQ(rig.host.keys_left(), 0u) << "the call ended before its last key";
  std::vector<std::size_t> bells;
  // The count includes the key that caused the bell: Enter as the first key gives 1.
  for (const host::BellRecord& b : rig.host.bells()) bells.push_back(b.keys_read);
  EXPECT_EQ(bells, c.bells_after_key);
  // Eight cells are read, and a full-width digit takes two of them, so two digits are followed by
  // four blanks.
  EXPECT_EQ(test::text_at(rig.m.screen(), 70, 23, 8), c.field);
}

const auto Z = [](int n) { return std::string(static_cast<std::size_t>(n), 'z'); };

// In the F1 case the 9 is already on the screen but the destination keeps its ten z, so digits
// reach it only when Enter is accepted. With a max of 0 Enter rings in both modes, which is why
// those cases end with F1.
INSTANTIATE_TEST_SUITE_P(
    States, AnswerField,
    ::testing::Values(
        FieldCase{"TwoDigitsThenEnter", {main_digit(4), main_digit(2), KEY_ENTER}, 2, 0, KEY_ENTER, "42" + Z(8), {},
                  "４２    "},
        FieldCase{"PadDigitThenEnter", {pad_digit(7), KEY_ENTER}, 2, 0, KEY_ENTER, "7" + Z(9), {}, "７      "},
        FieldCase{"EnterAloneRings", {KEY_ENTER, main_digit(1), KEY_ENTER}, 2, 0, KEY_ENTER, "1z", {1}, "１      "},
        FieldCase{"ThirdDigitRefused", {main_digit(1), main_digit(2), main_digit(3), KEY_ENTER}, 2, 0, KEY_ENTER,
                  "12z", {3}, "１２    "},
        FieldCase{"BackspaceTakesBackTheLastDigit", {main_digit(5), KEY_BACKSPACE, main_digit(6), KEY_ENTER}, 2, 0,
                  KEY_ENTER, "6z", {}, "６      "},
        FieldCase{"BackspaceInTheEmptyFieldRings", {KEY_BACKSPACE, main_digit(3), KEY_ENTER}, 2, 0, KEY_ENTER, "3z",
                  {1}, "３      "},
        FieldCase{"F1BreaksOffAndLeavesTheDestination", {main_digit(9), KEY_F1}, 2, 0, console::ANSWER_BROKEN_OFF,
                  Z(10), {}, "９      "},
        FieldCase{"OtherKeysRing",
                  {pc98::key_for_ascii('a'), pc98::key_for_ascii(' '), pc98::make_key(pc98::scan::function_key(2), 0),
                   pc98::make_key(pc98::scan::main_digit(5), '%'), KEY_F1},
                  2, 0, console::ANSWER_BROKEN_OFF, Z(10), {1, 2, 3, 4}, "        "},
        FieldCase{"FullModeNeedsEveryDigit", {main_digit(5), KEY_ENTER, main_digit(6), KEY_ENTER}, 2, 1, KEY_ENTER,
                  "56z", {2}, "５６    "},
        FieldCase{"MaxZeroTakesNothing", {main_digit(5), KEY_ENTER, pad_digit(1), KEY_F1}, 0, 0,
                  console::ANSWER_BROKEN_OFF, Z(10), {1, 2, 3}, "        "},
        FieldCase{"MaxZeroInFullMode", {KEY_ENTER, main_digit(0), KEY_F1}, 0, 1, console::ANSWER_BROKEN_OFF, Z(10),
                  {1, 2}, "        "},
        FieldCase{"FourDigitsOfFour", {main_digit(1), pad_digit(2), main_digit(3), pad_digit(4), KEY_ENTER}, 4, 1,
                  KEY_ENTER, "1234zz", {}, "１２３４"}),
    [](const ::testing::TestParamInfo<FieldCase>& i) { return std::string(i.param.name); });

TEST(AnswerFieldScreen, BlanksEightCellsBeforeEveryWaitAndTwoForBackspace) {
  test::Rig rig;
  services::enter_graphics_mode(rig.m);
  services::locate(rig.m, 70, 23);
  // The ten letters fill columns 70 to 79, two more than the field blanks at first, so the XX at
  // 78 and 79 survives the first two waits.
  rig.m.console_stream().write("XXXXXXXXXX");  // what an earlier call left, and more
  std::vector<std::string> at_wait;
  // Runs at each wait, before the key is taken, so entry 0 shows the screen ahead of the first
  // Backspace.
  rig.host.on_key_wait([&](const pc98::Screen& s, std::size_t) { at_wait.push_back(test::text_at(s, 70, 23, 11)); });
  rig.host.add_keys({KEY_BACKSPACE, main_digit(8), KEY_BACKSPACE, KEY_F1});
  char d[2];
  console::read_answer(rig.m, d, 70, 23, 2, 0);
  ASSERT_EQ(at_wait.size(), 4u);
  EXPECT_EQ(at_wait[0], "        XX ");
  EXPECT_EQ(at_wait[1], "        XX ");
  EXPECT_EQ(at_wait[2], "８         ");  // after one digit the blanks start at 72 and reach 79
  EXPECT_EQ(at_wait[3], "           ");
  // Backspace in the empty field: the two blanks are written before the bell.
  ASSERT_EQ(rig.host.bells().size(), 1u);
  // The cell counts from 0 and columns from 1: two blanks written from column 70 leave the cursor
  // at column 72.
  EXPECT_EQ(rig.host.bells()[0].screen.cursor_cell_x + 1, 72);
}

TEST(AnswerFieldScreen, EchoesInWhiteWhateverColourWasSet) {
  test::Rig rig;
  services::enter_graphics_mode(rig.m);
  services::set_text_color(rig.m, 4);
  std::vector<std::uint8_t> last_blank;
  // Column 77 is blank at both waits: first as the last of columns 70 to 77, then, after the
  // echoed digit, within 72 to 79.
  rig.host.on_key_wait([&](const pc98::Screen& s, std::size_t) { last_blank.push_back(test::attr_at(s, 77, 23)); });
  rig.host.add_keys({main_digit(3), KEY_ENTER});
  char d[2];
  console::read_answer(rig.m, d, 70, 23, 2, 0);
  // Both cells of the full-width digit have to carry the colour.
  EXPECT_EQ(test::attr_at(rig.m.screen(), 70, 23), 0xE1);
  EXPECT_EQ(test::attr_at(rig.m.screen(), 71, 23), 0xE1);
  // The blanks set no colour: the first take the red that was current, the later the echo's white.
  EXPECT_EQ(last_blank, (std::vector<std::uint8_t>{0x41, 0xE1}));
}

}  // namespace
