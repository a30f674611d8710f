/*
 * Exercises the console's text, number, attribute, drive and keyboard routines on a test machine
 * and compares the resulting cells, cursor, bells and return values. Most tests share the TextTest
 * fixture, which enters graphics mode first; the number parsing needs no machine. The printing and
 * erasing calls and text_at count columns and rows from 1, while set_text_attribute and the
 * screen's own cells count from 0.
 */
#include "console/text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "services/screen_services.h"
#include "support/machine_rig.h"

namespace {

using test::text_at;

// m and screen refer into rig, so rig has to be declared before them. gtest builds a new fixture
// for each test, so no screen or key carries over.
struct TextTest : ::testing::Test {
  test::Rig rig;
  pc98::Machine& m = rig.m;
  const pc98::Screen& screen = rig.m.screen();
  void SetUp() override { services::enter_graphics_mode(m); }
};

TEST_F(TextTest, BeepRingsOnceAndLeavesTheScreen) {
  services::locate(m, 10, 10);
  // A copy, because screen refers to the live screen and would always equal itself.
  const pc98::Screen before = screen;
  console::beep(m);
  EXPECT_EQ(rig.host.bell_count(), 1u);
  EXPECT_EQ(screen.cells, before.cells);
  EXPECT_EQ(screen.cursor_cell_x, before.cursor_cell_x);
}

TEST_F(TextTest, PrintRowWritesExactlyNBytesUpToAZeroByte) {
  console::print_row(m, 3, 4, "## ##   #  rest-of-memory", 11);
  // The twelfth cell is read to show that the r after the eleven bytes was not written.
  EXPECT_EQ(text_at(screen, 3, 4, 12), "## ##   #   ");
  // Columns 3 to 13 are filled, so the cursor stands at column 14, which is cell 13.
  EXPECT_EQ(screen.cursor_cell_x, 13);

  // The explicit length keeps the bytes after the zero in the string; without it they would be
  // lost before the call and the stop would go untested.
  console::print_row(m, 3, 5, std::string("abc\0efghijk", 11).c_str(), 11);
  EXPECT_EQ(text_at(screen, 3, 5, 5), "abc  ");
}

TEST_F(TextTest, RowsLongerThan79BytesAreCutAt79) {
  const std::string long_text(200, 'x');
  console::print_row(m, 1, 3, long_text.c_str(), 150);
  EXPECT_EQ(text_at(screen, 1, 3, 80), std::string(79, 'x') + " ");
  EXPECT_EQ(text_at(screen, 1, 4, 1), " ");
  console::print_yen_row(m, 1, 6, long_text.c_str(), 150);
  // No blank among the bytes: the mark goes one column left, here onto column 1.
  EXPECT_EQ(text_at(screen, 1, 6, 80), "¥" + std::string(79, 'x'));
  // The mark and 79 bytes fill row 6 up to column 80, and nothing may run over onto the next row.
  EXPECT_EQ(text_at(screen, 1, 7, 2), "  ");
}

TEST_F(TextTest, PrintWideWritesFullWidthCharactersUntilOneHasNoWideForm) {
  struct Case {
    const char* text;
    std::int16_t count;
    std::string shown;  // columns 70-77
  };
  // In "1A2" the A ends the output, so the 2 is not shown either. The five-character row reaches
  // columns 78 and 79, beyond the eight cells compared, so the yen sign has a row of its own.
  const Case cases[] = {
      {"42", 2, "４２    "},
      {"42", 1, "４      "},
      {"1A2", 3, "１      "},
      {" ,-*\\", 5, "　，－＊"},
      {"\\", 1, "￥      "},
      {"9", 0, "        "},
  };
  for (const Case& c : cases) {
    services::locate(m, 70, 23);
    // Clears what the previous case left, so that a short output is seen against blanks.
    m.console_stream().write("        ");
    console::print_wide(m, 70, 23, c.text, c.count);
    EXPECT_EQ(text_at(screen, 70, 23, 8), c.shown) << c.text;
  }
}

TEST(ParseInt, GathersTheDigitBytesAmongTheFirstN) {
  struct Case {
    std::string bytes;
    std::int16_t n;
    std::int16_t value;
  };
  // Bytes that are not digits are skipped and do not end the number, zero bytes and the minus sign
  // included, so "-5" gives 5. The literal "\0" "7" is split because \07 would be read as a single
  // octal escape.
  const Case cases[] = {
      {"42", 2, 42},
      {"07", 2, 7},
      {std::string("7\0", 2), 2, 7},
      {std::string("\0" "7", 2), 2, 7},
      {std::string("\0\0", 2), 2, 0},
      {":5", 2, 5},
      {"-5", 2, 5},
      {"99", 2, 99},
      {"123", 2, 12},           // the third byte is never read
      {"\x82\x4f" "3", 3, 3},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(console::parse_int(c.bytes.data(), c.n), c.value) << testing::PrintToString(c.bytes);
  }
  // 123456 does not fit 16 bits: the low 16 bits are the result.
  EXPECT_EQ(console::parse_int("12:34:56", 8), static_cast<std::int16_t>(123456 & 0xFFFF));
  // Only the first ten digits count; the rest are skipped, and nothing overflows.
  EXPECT_EQ(console::parse_long("99999999999999999999", 20), static_cast<std::int32_t>(9999999999ULL & 0xFFFFFFFF));
  // The largest 32-bit value has exactly ten digits, so it comes through whole.
  EXPECT_EQ(console::parse_long("2147483647", 10), 2147483647);
  EXPECT_DOUBLE_EQ(console::parse_real("12345678901234", 14), 1234567890.0);
  // Leading zeros use up the ten places too: eleven of them stand before 65535, so none of its
  // digits counts.
  EXPECT_EQ(console::parse_int("0000000000065535", 16), 0);  // the 11th digit on is dropped
}

TEST_F(TextTest, EraseLinesClearsFromTheColumnToTheRowsEnd) {
  for (std::int16_t r = 1; r <= 5; ++r) console::print_row(m, 1, r, "abcdefgh", 8);
  // The arguments are first row, last row and column, so columns 1 and 2 of rows 2 to 4 stay.
  console::erase_lines(m, 2, 4, 3);
  EXPECT_EQ(text_at(screen, 1, 1, 8), "abcdefgh");
  EXPECT_EQ(text_at(screen, 1, 2, 8), "ab      ");
  EXPECT_EQ(text_at(screen, 1, 4, 8), "ab      ");
  EXPECT_EQ(text_at(screen, 1, 5, 8), "abcdefgh");
  console::erase_lines(m, 4, 2, 1);  // first above last: nothing
  EXPECT_EQ(text_at(screen, 1, 5, 8), "abcdefgh");
  console::erase_lines(m, -32768, 32767, 1);  // off-screen rows land on the edges
  EXPECT_EQ(text_at(screen, 1, 1, 8), "        ");
  EXPECT_EQ(text_at(screen, 1, 25, 8), "        ");
}

TEST_F(TextTest, SetTextAttributeWritesOrRefuses) {
  struct Case {
    std::int16_t column, row, length, kind, colour, result;
  };
  // Column 79 and row 24 are the last valid ones. A run of 11 from column 70 would end at column
  // 80, so it is refused whole rather than cut; colours run from 0 to 7 and kinds from 0 to 3.
  const Case cases[] = {
      {0, 0, 1, 0, 1, 0},  {79, 24, 1, 3, 7, 0},  {80, 0, 1, 0, 1, -1}, {0, 25, 1, 0, 1, -1},
      {0, 0, 0, 0, 1, -1}, {70, 0, 11, 0, 1, -1}, {0, 0, 1, 0, 8, -1},  {0, 0, 1, 4, 1, -1},
      {-1, 0, 1, 0, 1, -1}, {0, -1, 1, 0, 1, -1}, {0, 0, -5, 0, 1, -1}, {0, 0, 1, -1, 1, -1},
  };
  for (const Case& c : cases) {
    // A fresh machine for each case, so that attributes set by an accepted one cannot upset the
    // all-white check of a refused one.
    test::Rig r;
    EXPECT_EQ(console::set_text_attribute(r.m, c.column, c.row, c.length, c.kind, c.colour), c.result);
    if (c.result == -1) {
      for (const pc98::TextCell& cell : r.m.screen().cells) ASSERT_EQ(cell.attr, pc98::ATTR_WHITE);
    }
  }
  struct Byte {
    std::int16_t kind, colour;
    std::uint8_t attr;
  };
  // The colour sets the top three bits: 1 gives 20h, 2 gives 80h, 4 gives 40h, and 7 all of them,
  // E0h. Kinds 0 to 3 add 1, 3, 5 and 7, so kind 1 with colour 7 is E3h.
  const Byte bytes[] = {{0, 1, 0x21}, {0, 2, 0x81}, {0, 4, 0x41}, {0, 7, 0xE1}, {1, 7, 0xE3}, {2, 7, 0xE5}, {3, 0, 0x07}};
  for (const Byte& b : bytes) {
    ASSERT_EQ(console::set_text_attribute(m, 10, 5, 3, b.kind, b.colour), 0);
    for (int c = 10; c < 13; ++c) EXPECT_EQ(screen.cell(c, 5).attr, b.attr) << b.kind << " " << b.colour;
    // The first cell past the run of three from column 10 has to keep its attribute.
    EXPECT_EQ(screen.cell(13, 5).attr, pc98::ATTR_WHITE);
  }
}

TEST_F(TextTest, PrintYenRowPutsTheYenMarkLeftOfTheNumber) {
  // The mark replaces the last blank before the digits, here the third byte, so the number itself
  // does not move.
  console::print_yen_row(m, 10, 3, "   120", 6);
  EXPECT_EQ(text_at(screen, 10, 3, 6), "  ¥120");
  console::print_yen_row(m, 10, 4, "123456", 6);  // no blank: the mark goes one column left
  EXPECT_EQ(text_at(screen, 9, 4, 7), "¥123456");
  console::print_yen_row(m, 10, 5, "12 34 ", 6);  // ends in a blank: unchanged
  EXPECT_EQ(text_at(screen, 10, 5, 6), "12 34 ");
}

TEST_F(TextTest, DriveStatusReadsTheHighNibble) {
  // 10h and 1Fh give the same result, so the low four bits play no part; 40h shows that a nonzero
  // high nibble can still give 0.
  const std::pair<std::uint8_t, std::int16_t> cases[] = {{0x00, 0}, {0x10, -2}, {0x1F, -2}, {0x60, -1}, {0x40, 0}};
  for (const auto& [status, result] : cases) {
    m.set_disk_status(0x90, status);
    EXPECT_EQ(console::drive_status(m, 0x90), result) << int{status};
  }
}

TEST_F(TextTest, ReadCharNoEchoPassesOverKeysWithoutACharacter) {
  rig.host.add_keys({console::KEY_F1, pc98::make_key(pc98::scan::SHIFT, 0), pc98::key_for_ascii('q')});
  EXPECT_EQ(console::read_char_no_echo(m), 'q');
  EXPECT_EQ(rig.host.keys_read(), 3u);
}

TEST_F(TextTest, FlushDropsTheKeysTypedAheadAndNotThoseTypedAfter) {
  // These go straight into the machine's keyboard buffer, while the q below stays with the host
  // until a read asks for it. That difference stands for typing before and after the flush.
  for (char c : {'a', 'b'}) m.keyboard().push(pc98::key_for_ascii(c));
  rig.host.add_keys({pc98::key_for_ascii('q')});
  console::flush_keyboard(m);
  EXPECT_EQ(console::read_char_no_echo(m), 'q');
  // Only the q came from the host, so the flush itself took no key from there.
  EXPECT_EQ(rig.host.keys_read(), 1u);
}

}  // namespace
