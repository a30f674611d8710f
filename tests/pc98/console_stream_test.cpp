/*
 * Writes bytes to the console stream and checks the cells, attributes and cursor they leave on the
 * screen. The stream takes Shift_JIS text mixed with control bytes and escape sequences, and keeps
 * its cursor and attribute from one write to the next. The tests cover plain placement, wrapping
 * and scrolling, then broken bytes and overwritten halves, then the sequences. Positions given to
 * at and text_at count from 1, those given to screen.cell from 0.
 */
#include "pc98/console_stream.h"

#include <gtest/gtest.h>

#include "support/machine_rig.h"

namespace {

using pc98::CellPart;
using test::text_at;

struct ConsoleStreamTest : ::testing::Test {
  test::Rig rig;
  pc98::ConsoleStream& con = rig.m.console_stream();
  const pc98::Screen& screen = rig.m.screen();
  void at(int column, int row) { con.move_cursor(column - 1, row - 1); }
};

TEST_F(ConsoleStreamTest, PlacesSingleAndFullWidthCharactersAtTheCursorInTheCurrentAttribute) {
  at(10, 3);
  con.set_attribute(0xC1);
  // The literal is split because B is a hex digit and would otherwise be read as part of the
  // escape before it.
  con.write("A\x82\x53" "B");  // A, full-width 4, B
  EXPECT_EQ(text_at(screen, 10, 3, 4), "A４B");
  EXPECT_EQ(screen.cell(10, 2).part, CellPart::Lead);
  EXPECT_EQ(screen.cell(11, 2).part, CellPart::Trail);
  // Both halves hold the whole two-byte code; the part alone tells them apart.
  EXPECT_EQ(screen.cell(11, 2).code, 0x8253);
  for (int c = 9; c <= 12; ++c) EXPECT_EQ(screen.cell(c, 2).attr, 0xC1);
  EXPECT_EQ(screen.cursor_cell_x, 13);
}

TEST_F(ConsoleStreamTest, WrapsOnlyWhenTheCharacterAfterColumn80Comes) {
  at(80, 5);
  con.write("X");
  // The cursor stays on the last column after X, and the wrap waits for Y. Without the wait, text
  // ending in the bottom right corner would scroll the screen.
  EXPECT_EQ(screen.cursor_cell_x, 79);
  EXPECT_EQ(screen.cursor_cell_y, 4);
  con.write("Y");
  EXPECT_EQ(text_at(screen, 80, 5, 1), "X");
  EXPECT_EQ(text_at(screen, 1, 6, 1), "Y");
}

TEST_F(ConsoleStreamTest, AFullWidthCharacterThatWouldStartInColumn80MovesToTheNextRowWhole) {
  at(80, 5);
  con.write("\x82\x50");
  EXPECT_EQ(text_at(screen, 80, 5, 1), " ");
  EXPECT_EQ(screen.cell(0, 5).part, CellPart::Lead);
  EXPECT_EQ(text_at(screen, 1, 6, 2), "１");
}

TEST_F(ConsoleStreamTest, ScrollsUpOneRowPastTheLastRow) {
  at(1, 1);
  con.write("top");
  at(1, 2);
  con.write("second");
  at(80, 25);
  // The a fits in the last cell and moves nothing. The b then scrolls: top is lost, second rises
  // to row 1, and a ends up in row 24.
  con.write("ab");
  EXPECT_EQ(text_at(screen, 1, 1, 6), "second");
  EXPECT_EQ(text_at(screen, 80, 24, 1), "a");
  EXPECT_EQ(text_at(screen, 1, 25, 2), "b ");
  EXPECT_EQ(screen.cursor_cell_y, 24);
}

TEST_F(ConsoleStreamTest, NecHalfWidthTwoByteCodesTakeOneCell) {
  at(1, 1);
  // Two bytes but one cell, so the width cannot be told from the number of bytes: Z comes right
  // after it.
  con.write("\x85\x40Z");
  EXPECT_EQ(screen.cell(0, 0).code, 0x8540);
  EXPECT_EQ(screen.cell(0, 0).part, CellPart::Single);
  EXPECT_EQ(screen.cell(1, 0).code, 'Z');
}

TEST_F(ConsoleStreamTest, BytesThatFormNoCharacterShowOneReplacementCellEach) {
  struct Case {
    std::string_view bytes;
    std::string_view shown;  // as cell codes: R for the replacement cell
  };
  // A lead byte that finds no partner uses up just itself. The blank after it is still written,
  // and the line feed still moves to the next row.
  const Case cases[] = {
      {"\x80" "a", "Ra"},         // a byte that can only trail
      {"\x82 a", "R a"},          // a lead byte followed by a blank
      {"\x82\x0a" "a", "R"},      // a lead byte followed by a line feed: a lands on the next row
      {"\xfd\xfe\xff", "RRR"},
  };
  for (const Case& c : cases) {
    // A new machine for each case, so the text starts in the top left cell.
    test::Rig r;
    r.m.console_stream().write(c.bytes);
    for (std::size_t i = 0; i < c.shown.size(); ++i) {
      const std::uint16_t want = c.shown[i] == 'R' ? pc98::REPLACEMENT_CODE : static_cast<std::uint8_t>(c.shown[i]);
      EXPECT_EQ(r.m.screen().cell(static_cast<int>(i), 0).code, want) << testing::PrintToString(c.bytes) << " " << i;
    }
  }
}

TEST_F(ConsoleStreamTest, OverwritingHalfOfAFullWidthCharacterBlanksItsOtherHalf) {
  at(5, 1);
  con.write("\x82\x50\x82\x51");  // columns 5-6 and 7-8
  at(6, 1);
  con.write("x");  // cuts the first
  at(8, 1);
  con.write("y");  // cuts the second from the right
  // The x replaced the right half in column 6, so column 5 went blank; the y in column 8 did the
  // same to column 7.
  EXPECT_EQ(text_at(screen, 5, 1, 4), " x y");
  for (int c = 4; c < 8; ++c) EXPECT_EQ(screen.cell(c, 0).part, CellPart::Single);
}

TEST_F(ConsoleStreamTest, BelRingsTheBellAndWritesNothing) {
  at(3, 3);
  const pc98::Screen before = screen;
  con.write("\x07");
  EXPECT_EQ(rig.host.bell_count(), 1u);
  EXPECT_EQ(screen.cells, before.cells);
  EXPECT_EQ(screen.cursor_cell_x, 2);
}

TEST_F(ConsoleStreamTest, EscapeSequences) {
  // The letters work the other way round from what one might expect: h hides the function keys and
  // l shows them.
  con.write("\x1b[>1h");
  EXPECT_FALSE(screen.function_keys_shown);
  con.write("\x1b[>1l");
  EXPECT_TRUE(screen.function_keys_shown);

  // The row comes before the column, both counted from 1. Values too large stop at the last row
  // and column, and leaving both out means the top left.
  con.write("\x1b[12;34H*");
  EXPECT_EQ(text_at(screen, 34, 12, 1), "*");
  con.write("\x1b[99;999H+");
  EXPECT_EQ(text_at(screen, 80, 25, 1), "+");
  con.write("\x1b[H");
  EXPECT_EQ(screen.cursor_cell_x, 0);
  EXPECT_EQ(screen.cursor_cell_y, 0);

  // Erase to the end of the row in the current attribute, cursor unmoved.
  at(1, 4);
  con.write("0123456789");
  at(4, 4);
  con.set_attribute(0x41);
  con.write("\x1b[K");
  EXPECT_EQ(text_at(screen, 1, 4, 5), "012  ");
  EXPECT_EQ(screen.cell(3, 3).attr, 0x41);
  EXPECT_EQ(screen.cell(79, 3).attr, 0x41);
  // Column 3 lies before the cursor, so it keeps both its character and the attribute it was
  // written in.
  EXPECT_EQ(screen.cell(2, 3).attr, pc98::ATTR_WHITE);
  EXPECT_EQ(screen.cursor_cell_x, 3);

  // Sequences it does not know are swallowed whole.
  con.write("\x1b[?25l\x1b=\x1b[1;31mok");
  // The text starts in column 4, where the cursor stood, so no byte of the three sequences was
  // printed.
  EXPECT_EQ(text_at(screen, 4, 4, 3), "ok ");

  con.write("\x1b[2J");
  EXPECT_EQ(text_at(screen, 1, 4, 3), "   ");
  EXPECT_EQ(screen.cursor_cell_x, 0);
  EXPECT_EQ(screen.cursor_cell_y, 0);

  at(9, 9);
  // Changing to 20 lines also clears the text and sends the cursor home, so the a is gone.
  con.write("a\x1b[>3h");
  EXPECT_EQ(screen.text_lines, 20);
  EXPECT_EQ(text_at(screen, 9, 9, 1), " ");
  EXPECT_EQ(screen.cursor_cell_y, 0);
  con.write("\x1b[>3l");
  EXPECT_EQ(screen.text_lines, 25);
}

}  // namespace
