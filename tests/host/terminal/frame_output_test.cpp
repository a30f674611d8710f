/*
 * Checks the exact bytes a terminal is sent when cells are put one by one. A test takes a set of
 * terminfo strings, gives it to a FrameOutput, puts cells by row and column, and compares the
 * whole of bytes() with the expected string. The output remembers cursor position, colours, bold
 * and reverse between calls, so a cell's bytes depend on what was put before it. The last test
 * sends the gathered bytes down a pipe and finds the buffer empty afterwards.
 */
#include "host/terminal/frame_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using host::terminal::FrameOutput;
using host::terminal::TermCell;
using host::terminal::TerminalCodes;

// An ANSI terminal of eight colours, as terminfo would give it.
TerminalCodes ansi_codes() {
  TerminalCodes c;
  // %i adds one to both parameters, so row 2, column 5 goes out as 3;6.
  c.move = "\x1b[%i%p1%d;%p2%dH";
  c.foreground = "\x1b[3%p1%dm";
  c.background = "\x1b[4%p1%dm";
  c.colours = 8;
  c.reset = "\x1b[0m";
  c.clear = "\x1b[H\x1b[2J";
  c.hide_cursor = "\x1b[?25l";
  c.show_cursor = "\x1b[?25h";
  c.bell = "\a";
  c.inverse = "\x1b[7m";
  return c;
}

TEST(FrameOutput, MovesOnlyWhereARunBreaksAndSetsColoursOnlyWhenTheyChange) {
  const TerminalCodes codes = ansi_codes();
  FrameOutput out(codes);
  out.put(2, 5, TermCell{U'A', 1, 4}, 1);
  out.put(2, 6, TermCell{U'B', 1, 4}, 1);
  out.put(2, 7, TermCell{U'C', 2, 4}, 1);
  // Row 3 breaks the run and needs a move, but both colours match the cell before and are not
  // repeated.
  out.put(3, 0, TermCell{U'D', 2, 4}, 1);
  EXPECT_EQ(out.bytes(), "\x1b[3;6H\x1b[31m\x1b[44mAB\x1b[32mC\x1b[4;1HD");
}

// The machine's bright colours: colour 11 itself where there are sixteen,
// yellow in bold where there are eight, its background the normal form.
TEST(FrameOutput, ShowsTheBrightColoursInBoldOnATerminalOfEight) {
  TerminalCodes codes = ansi_codes();
  codes.bold = "\x1b[1m";
  FrameOutput eight(codes);
  // 11 is 8 + 3, so the ink goes out as bold and 33; 12 is 8 + 4, and the background goes out as
  // plain 44.
  eight.put(0, 0, TermCell{U'A', 11, 12}, 1);
  eight.put(0, 1, TermCell{U' ', 3, 12}, 1);  // a blank keeps the bold
  eight.put(0, 2, TermCell{U'B', 3, 4}, 1);   // the normal yellow: bold off, colours again
  EXPECT_EQ(eight.bytes(), "\x1b[1;1H\x1b[1m\x1b[33m\x1b[44mA \x1b[0m\x1b[33m\x1b[44mB");

  codes.colours = 16;
  // Below 8 this gives 3n, from 8 up 9(n - 8): colour 11 becomes 93.
  codes.foreground = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
  FrameOutput sixteen(codes);
  sixteen.put(0, 0, TermCell{U'A', 11, 4}, 1);
  EXPECT_EQ(sixteen.bytes(), "\x1b[1;1H\x1b[93m\x1b[44mA");
}

TEST(FrameOutput, FullWidthTakesTwoColumnsAndUnsureWidthIsPlacedAfresh) {
  const TerminalCodes codes = ansi_codes();
  FrameOutput out(codes);
  out.put(0, 0, TermCell{U'あ', 7, 0}, 2);
  // The character before fills columns 0 and 1, so column 2 carries on the run without a move.
  out.put(0, 2, TermCell{U'x', 7, 0}, 1);
  out.put(0, 3, TermCell{U'▌', 7, 0}, 1);  // one cell in most terminals, two in some
  out.put(0, 4, TermCell{U'y', 7, 0}, 1);
  EXPECT_EQ(out.bytes(), "\x1b[1;1H\x1b[37m\x1b[40m\xe3\x81\x82x\xe2\x96\x8c\x1b[1;5Hy");
}

TEST(FrameOutput, GivesTheOldColourOrderOrNoColoursAsTheTerminalHas) {
  TerminalCodes old = ansi_codes();
  old.foreground = "\x1b[F%p1%d";  // setf: blue in bit 0, red in bit 2
  old.background = "\x1b[B%p1%d";
  old.swapped_colours = true;
  FrameOutput swapped(old);
  // Bits 0 and 2 change places: 1 is 001 and becomes 100, 4; 6 is 110 and becomes 011, 3.
  swapped.put(0, 0, TermCell{U'A', 1, 6}, 1);  // red on cyan, in curses' numbers
  EXPECT_EQ(swapped.bytes(), "\x1b[1;1H\x1b[F4\x1b[B3A");

  TerminalCodes plain = ansi_codes();
  // The colour strings are still set; the count of zero alone keeps them from being sent.
  plain.colours = 0;
  FrameOutput none(plain);
  none.put(0, 0, TermCell{U'A', 1, 6}, 1);
  EXPECT_EQ(none.bytes(), "\x1b[1;1HA");
}

TEST(FrameOutput, EndsReverseVideoWithAResetAndSetsTheColoursAfresh) {
  TerminalCodes codes = ansi_codes();
  codes.inverse = "\x1b[7m";
  FrameOutput out(codes);
  out.put(0, 0, TermCell{U'A', 1, 4, false}, 1);
  out.put(0, 1, TermCell{U'B', 1, 4, true}, 1);
  out.put(0, 2, TermCell{U'C', 1, 4, true}, 1);
  out.put(0, 3, TermCell{U'D', 1, 4, false}, 1);
  EXPECT_EQ(out.bytes(), "\x1b[1;1H\x1b[31m\x1b[44mA\x1b[7mBC\x1b[0m\x1b[31m\x1b[44mD");
}

TEST(FrameOutput, ShowsOrHidesTheCursorOnlyWhenThatChanges) {
  const TerminalCodes codes = ansi_codes();
  FrameOutput out(codes);
  // Sent although no cursor was shown before; the second hide differs only in its position, which
  // a hidden cursor does not need.
  out.place_cursor(false, 0, 0);
  out.place_cursor(false, 5, 5);
  out.place_cursor(true, 22, 69);
  out.place_cursor(true, 22, 69);
  EXPECT_EQ(out.bytes(), "\x1b[?25l\x1b[23;70H\x1b[?25h");
}

TEST(FrameOutput, AClearResetsTheColoursFirstAndForgetsWhereTheCursorIs) {
  const TerminalCodes codes = ansi_codes();
  FrameOutput out(codes);
  out.put(0, 0, TermCell{U'A', 1, 4}, 1);
  out.clear_screen();
  // The cursor stood at column 1 after the A, yet a move is sent, because the clear has moved it.
  out.put(0, 1, TermCell{U'B', 1, 4}, 1);
  EXPECT_EQ(out.bytes(), "\x1b[1;1H\x1b[31m\x1b[44mA\x1b[0m\x1b[H\x1b[2J\x1b[1;2H\x1b[31m\x1b[44mB");
}

TEST(FrameOutput, SendsAllItHasBuiltAndStartsAfresh) {
  const TerminalCodes codes = ansi_codes();
  FrameOutput out(codes);
  for (int column = 0; column < 80; ++column) out.put(0, column, TermCell{U'#', column % 8, 0}, 1);
  out.bell();
  const std::string frame = out.bytes();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  out.send(fds[1]);
  close(fds[1]);
  // One byte longer than the frame, so that a surplus byte would show in the count read.
  std::string received(frame.size() + 1, '\0');
  EXPECT_EQ(read(fds[0], received.data(), received.size()), static_cast<ssize_t>(frame.size()));
  close(fds[0]);
  received.resize(frame.size());
  EXPECT_EQ(received, frame);
  EXPECT_EQ(received.back(), '\a');
  EXPECT_TRUE(out.bytes().empty());
}

}  // namespace
