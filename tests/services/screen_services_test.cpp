/*
 * Runs the screen services on a simulated machine and checks the cells, attributes, pixels and
 * cursor they leave behind. SetUp enters graphics mode, so a test starts from a blank page, the
 * cursor at home and drawing colour 7. Assertions read the machine's live screen, so comparing two
 * states takes a copy of the first.
 */
#include "services/screen_services.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/machine_rig.h"

namespace {

using namespace services;
using test::text_at;

struct ScreenServicesTest : ::testing::Test {
  test::Rig rig;
  pc98::Machine& m = rig.m;
  const pc98::Screen& screen = rig.m.screen();
  void SetUp() override { enter_graphics_mode(m); }
  int pixels_of(int colour) const {
    int n = 0;
    for (std::uint8_t p : screen.pixels) n += p == colour;
    return n;
  }
};

TEST_F(ScreenServicesTest, GraphicsModeLeavesTheStateTheDrillReliesOn) {
  pc98::Machine& dirty = m;
  set_text_color(dirty, 4);
  locate(dirty, 30, 10);
  dirty.console_stream().write("junk");
  set_draw_color(dirty, 3);
  set_line_style(dirty, 0x1234);
  draw_box(dirty, 0, 0, 10, 10, 1);
  set_cursor_visible(dirty, 0);
  // Turns the function-key row on, so that the checks after the second call cannot pass on what
  // SetUp left.
  dirty.console_stream().write("\x1b[>1l");

  enter_graphics_mode(dirty);
  EXPECT_EQ(pixels_of(0), pc98::GRAPHICS_WIDTH * pc98::GRAPHICS_HEIGHT);
  EXPECT_EQ(text_at(screen, 30, 10, 4), "    ");
  EXPECT_FALSE(screen.function_keys_shown);
  EXPECT_EQ(screen.text_lines, 25);
  EXPECT_TRUE(screen.cursor_visible);
  EXPECT_EQ(m.graphics().colour(), 7);
  EXPECT_EQ(m.graphics().line_style(), 0xFFFF);
  // The write lands wherever the cursor stands: an A at column 1, row 1 with 0xE1 shows that the
  // cursor went home and that colour 4 (0x41) is gone.
  dirty.console_stream().write("A");
  EXPECT_EQ(text_at(screen, 1, 1, 1), "A");
  EXPECT_EQ(test::attr_at(screen, 1, 1), 0xE1);
}

TEST_F(ScreenServicesTest, LocateClampsEachCoordinateIntoTheScreen) {
  struct Case {
    std::int16_t column, row;
    int want_column, want_row;
  };
  // Columns clamp to 1..80 and rows to 1..25 independently. The screen counts cells from 0, hence
  // the + 1 below.
  const Case cases[] = {{0, 22, 1, 22}, {1, 22, 1, 22}, {0, 25, 1, 25}, {90, 30, 80, 25}, {-300, -1, 1, 1},
                        {80, 1, 80, 1}, {81, 26, 80, 25}, {32767, -32768, 80, 1}};
  for (const Case& c : cases) {
    locate(m, c.column, c.row);
    EXPECT_EQ(screen.cursor_cell_x + 1, c.want_column) << c.column << "," << c.row;
    EXPECT_EQ(screen.cursor_cell_y + 1, c.want_row) << c.column << "," << c.row;
  }
}

TEST_F(ScreenServicesTest, TextColourBecomesTheAttributeByte) {
  struct Case {
    std::int16_t colour;
    std::uint8_t attr;
  };
  // Colour bits 0, 1 and 2 set 0x20, 0x80 and 0x40, bit 3 sets 0x04 and bit 4 sets 0x02, over a
  // constant 0x01: 9 gives 0x20 + 0x04 + 0x01 = 0x25. Values outside 0..31 give the same as 7.
  const Case cases[] = {{0, 0x01}, {1, 0x21}, {2, 0x81}, {4, 0x41}, {6, 0xC1}, {7, 0xE1}, {15, 0xE5},
                        {16, 0x03}, {24, 0x07}, {31, 0xE7}, {32, 0xE1}, {-1, 0xE1}, {9, 0x25}};
  for (const Case& c : cases) {
    set_text_color(m, c.colour);
    locate(m, 1, 1);
    m.console_stream().write("x");
    EXPECT_EQ(test::attr_at(screen, 1, 1), c.attr) << c.colour;
  }
}

TEST_F(ScreenServicesTest, ClearKindsTouchOnlyTheirLayers) {
  // Marks both layers and parks the cursor away from home, so each clear shows what it wiped and
  // whether it moved the cursor.
  const auto fill = [&] {
    locate(m, 5, 5);
    m.console_stream().write("text");
    set_draw_color(m, 2);
    draw_box(m, 0, 0, 639, 399, 1);
    locate(m, 40, 12);
  };
  fill();
  clear_screen(m, 1);
  EXPECT_EQ(text_at(screen, 5, 5, 4), "    ");
  EXPECT_EQ(pixels_of(2), 640 * 400);
  EXPECT_EQ(screen.cursor_cell_x, 0);

  fill();
  clear_screen(m, 2);
  EXPECT_EQ(text_at(screen, 5, 5, 4), "text");
  EXPECT_EQ(pixels_of(0), 640 * 400);
  // Kind 2 keeps the text yet still homes the cursor.
  m.console_stream().write("!");
  EXPECT_EQ(text_at(screen, 1, 1, 1), "!");

  fill();
  clear_screen(m, 3);
  EXPECT_EQ(text_at(screen, 5, 5, 4), "    ");
  EXPECT_EQ(pixels_of(0), 640 * 400);

  for (std::int16_t kind : std::initializer_list<std::int16_t>{0, 4, -1, 99}) {
    fill();
    // Must be a copy, since screen follows the machine; an unknown kind leaves even the cursor at
    // column 40 (cell 39).
    const pc98::Screen before = screen;
    clear_screen(m, kind);
    EXPECT_EQ(screen.cells, before.cells) << kind;
    EXPECT_EQ(screen.pixels, before.pixels) << kind;
    EXPECT_EQ(screen.cursor_cell_x, 39) << kind;
  }
}

TEST_F(ScreenServicesTest, LineStylesStartAfreshWithBit15AtEveryLine) {
  set_draw_color(m, 1);
  set_line_style(m, 0x5555);
  draw_line(m, 0, 0, 639, 0);
  set_line_style(m, 0xAAAA);
  draw_line(m, 0, 1, 639, 1);
  draw_line(m, 3, 2, 20, 2);  // starts at x = 3 with bit 15 (set)
  // 0x5555 has bit 15 clear, so its dots fall on odd x; 0xAAAA is the reverse.
  for (int x = 0; x < 640; ++x) {
    EXPECT_EQ(screen.pixel(x, 0), x % 2 == 1 ? 1 : 0) << x;
    EXPECT_EQ(screen.pixel(x, 1), x % 2 == 0 ? 1 : 0) << x;
  }
  EXPECT_EQ(screen.pixel(3, 2), 1);
  EXPECT_EQ(screen.pixel(4, 2), 0);
  // The style repeats every 16 pixels, so x = 3 + 16 is at bit 15 again.
  EXPECT_EQ(screen.pixel(19, 2), 1);
  // A clear bit leaves the pixel as it was.
  set_draw_color(m, 2);
  set_line_style(m, 0xFFFF);
  draw_line(m, 0, 3, 639, 3);
  set_draw_color(m, 1);
  set_line_style(m, 0x8000);
  draw_line(m, 3, 3, 639, 3);
  // Dots fall at 3, 19, 35 and so on; x 0 to 2 lie before the line and keep colour 2.
  for (int x = 0; x < 640; ++x) EXPECT_EQ(screen.pixel(x, 3), x >= 3 && (x - 3) % 16 == 0 ? 1 : 2) << x;
}

TEST_F(ScreenServicesTest, LinesDrawBothEndPointsAndClipToTheScreen) {
  set_draw_color(m, 5);
  draw_line(m, 10, 10, 10, 20);
  EXPECT_EQ(pixels_of(5), 11);
  EXPECT_EQ(screen.pixel(10, 10), 5);
  EXPECT_EQ(screen.pixel(10, 20), 5);
  draw_line(m, 20, 30, 15, 25);
  EXPECT_EQ(screen.pixel(20, 30), 5);
  EXPECT_EQ(screen.pixel(15, 25), 5);
  EXPECT_EQ(screen.pixel(17, 27), 5);
  draw_line(m, -1000, -1000, 2000, 2000);  // the diagonal through the screen
  EXPECT_EQ(screen.pixel(0, 0), 5);
  EXPECT_EQ(screen.pixel(399, 399), 5);
}

TEST_F(ScreenServicesTest, BoxesTakeTheirCornersInAnyOrder) {
  set_draw_color(m, 6);
  draw_box(m, 10, 20, 5, 15, 1);
  pc98::Screen swapped = screen;
  enter_graphics_mode(m);
  set_draw_color(m, 6);
  draw_box(m, 5, 15, 10, 20, 1);
  EXPECT_EQ(screen.pixels, swapped.pixels);
  // Both corners are included: x 5..10 by y 15..20 is 6 x 6.
  EXPECT_EQ(pixels_of(6), 36);
  EXPECT_EQ(screen.pixel(5, 15), 6);
  EXPECT_EQ(screen.pixel(10, 20), 6);

  enter_graphics_mode(m);
  draw_box(m, 100, 100, 103, 102, 0);  // outline: 4 x 3 less the one inner pixel pair
  EXPECT_EQ(pixels_of(7), 10);
  EXPECT_EQ(screen.pixel(101, 101), 0);

  // The span, 65535, is itself too large for a signed 16-bit value, yet the fill must still cover
  // exactly the screen.
  draw_box(m, -32768, -32768, 32767, 32767, 1);
  EXPECT_EQ(pixels_of(7), 640 * 400);
}

TEST_F(ScreenServicesTest, DrawingColoursAbove7DrawInWhite) {
  set_draw_color(m, 9);
  draw_line(m, 0, 0, 0, 0);
  EXPECT_EQ(screen.pixel(0, 0), 7);
}

TEST_F(ScreenServicesTest, CursorAndFunctionKeyRow) {
  set_cursor_visible(m, 0);
  EXPECT_FALSE(screen.cursor_visible);
  set_cursor_visible(m, 5);
  EXPECT_TRUE(screen.cursor_visible);
  m.console_stream().write("\x1b[>1l");
  hide_function_keys(m);
  EXPECT_FALSE(screen.function_keys_shown);
}

}  // namespace

namespace {

TEST_F(ScreenServicesTest, RowsOffTheScreenOrDrawnLeftwardsStayInside) {
  set_draw_color(m, 3);
  // These four miss the screen by x or by y, so clipping must drop them whole: with rows stored
  // end to end, x 700 of row 0 would land at x 60 of row 1.
  draw_line(m, 700, 0, 900, 0);
  draw_line(m, -50, 399, -10, 399);
  draw_line(m, 700, 399, 2000, 399);
  draw_line(m, 0, 400, 639, 400);
  EXPECT_EQ(pixels_of(3), 0);
  draw_line(m, 645, 5, 630, 5);  // leftwards from off the screen: x 639 down to 630
  EXPECT_EQ(pixels_of(3), 10);
  EXPECT_EQ(screen.pixel(630, 5), 3);
  EXPECT_EQ(screen.pixel(639, 5), 3);
  // A line that starts off the screen keeps its style's phase from where it
  // starts, not from the first pixel shown: one dot every 16, from x = -5
  // (rightwards), from x = 645 (leftwards) and from (-5, -5) (a diagonal).
  set_line_style(m, 0x8000);
  const auto dots_in_row = [&](int y) {
    std::vector<int> xs;
    for (int x = 0; x < pc98::GRAPHICS_WIDTH; ++x) {
      if (screen.pixel(x, y) == 3) xs.push_back(x);
    }
    return xs;
  };
  draw_line(m, -5, 7, 40, 7);
  // -5 + 16 = 11, then 27; the next dot, 43, is past the end at 40.
  EXPECT_EQ(dots_in_row(7), (std::vector<int>{11, 27}));
  draw_line(m, 645, 8, 600, 8);
  // 645 - 16 = 629, then 613; the next, 597, is past 600.
  EXPECT_EQ(dots_in_row(8), (std::vector<int>{613, 629}));
  draw_line(m, -5, -5, 30, 30);
  // Steps 16 and 32 from (-5, -5) carry dots; (0, 0) is step 5, a clear bit.
  EXPECT_EQ(screen.pixel(11, 11), 3);
  EXPECT_EQ(screen.pixel(0, 0), 0);
  EXPECT_EQ(screen.pixel(27, 27), 3);
}

}  // namespace
