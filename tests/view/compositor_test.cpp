// The composed picture, pixel by pixel: the graphics layer in the colour
// order, text in front of it in the Shinonome font.
#include "view/compositor.h"

#include <gtest/gtest.h>

#include "drill/program.h"
#include "services/tick_timer.h"
#include "support/machine_rig.h"

namespace {

using view::PixelFrame;
using pc98::Screen;

constexpr std::uint32_t BLACK = 0x000000, BLUE = 0x0000FF, RED = 0xFF0000, YELLOW = 0xFFFF00, WHITE = 0xFFFFFF;

std::uint32_t checkerboard(int x, int y) { return (x + y) % 2 ? BLUE : BLACK; }

// A screen in graphics mode with nothing on either layer.
Screen blank_screen() {
  Screen s;
  s.graphics_display = true;
  s.cursor_visible = false;
  return s;
}

PixelFrame composed(const Screen& s, std::uint64_t time_ms = 0) {
  PixelFrame f;
  view::compose_pixels(s, time_ms, f);
  return f;
}

// The cell's pixels as rows of 8 bits (bit 7 leftmost): set where the pixel
// has `colour`.
std::array<std::uint8_t, 16> cell_bits(const PixelFrame& f, int column, int row, std::uint32_t colour) {
  std::array<std::uint8_t, 16> bits{};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (f.at(column * 8 + x, row * 16 + y) == colour) bits[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  return bits;
}

int count_bits(const std::array<std::uint8_t, 16>& rows) {
  int n = 0;
  for (std::uint8_t r : rows) n += __builtin_popcount(r);
  return n;
}

// The pixels in `colour` in `cells` cells from (column, row), both from 0;
// every other pixel must be the background showing through.
int strokes_over_checkerboard(const PixelFrame& f, int column, int row, int cells, std::uint32_t colour) {
  int n = 0;
  for (int y = row * 16; y < row * 16 + 16; ++y) {
    for (int x = column * 8; x < (column + cells) * 8; ++x) {
      if (f.at(x, y) == colour) {
        ++n;
      } else {
        EXPECT_EQ(f.at(x, y), checkerboard(x, y)) << x << "," << y;
      }
    }
  }
  return n;
}

// Shinonome's "#", as the pupil sees each cell of a big glyph.
constexpr std::array<std::uint8_t, 16> HASH = {0x00, 0x12, 0x12, 0x12, 0x7F, 0x24, 0x24, 0x24,
                                               0x24, 0x24, 0xFE, 0x48, 0x48, 0x48, 0x48, 0x00};

struct StartUp : ::testing::Test {
  test::Rig rig;
  PixelFrame frame;
  void SetUp() override {
    services::TickTimer timer(rig.host);
    drill::start_up(rig.m, timer);
    view::compose_pixels(rig.m.screen(), 0, frame);
  }
};

TEST_F(StartUp, EdgesOfTheBackgroundBoxAndWedges) {
  struct Case {
    int x, y;
    std::uint32_t colour;
  };
  const Case cases[] = {
      {0, 0, BLACK},        {1, 0, BLUE},        {0, 1, BLUE},
      {1, 1, BLACK},        {382, 358, YELLOW},  {600, 361, YELLOW},
      {381, 360, BLUE},     {601, 360, BLUE},    {391, 352, BLACK},
      {591, 367, BLACK},    {639, 0, BLUE},      {639, 399, BLACK},
  };
  for (const Case& c : cases) EXPECT_EQ(frame.at(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(StartUp, LabelIsWhiteStrokesOverTheCheckerboard) {
  // "せいかい数：" at row 22, columns 1-12: every character has strokes.
  for (int column = 0; column < 12; column += 2) {
    EXPECT_GT(strokes_over_checkerboard(frame, column, 21, 2, WHITE), 4) << "column " << column + 1;
  }
}

TEST_F(StartUp, ReverseVideoHintFillsItsCellsAndLetsStrokesShowTheGraphics) {
  // "Ｆ１：終了" in white reverse video on row 25, columns 1-10.
  for (int column = 0; column < 10; ++column) {
    const int white = strokes_over_checkerboard(frame, column, 24, 1, WHITE);
    EXPECT_GT(white, 64) << "column " << column + 1;
    if (column != 4 && column != 5) {  // "：" is thin
      EXPECT_LT(white, 128) << "column " << column + 1;
    }
  }
  EXPECT_EQ(frame.at(0, 24 * 16), WHITE);  // the glyph's empty top row
  // Column 11 is a plain space: the checkerboard only.
  EXPECT_EQ(strokes_over_checkerboard(frame, 10, 24, 1, WHITE), 0);
}

TEST(Compositor, QuestionGlyphCellsShowTheHashInYellow) {
  test::Rig rig;
  rig.host.on_key_wait([](const Screen& s, std::size_t) {
    const PixelFrame f = composed(s);
    int hashes = 0;
    for (int row = 1; row < 21; ++row) {
      for (int column = 0; column < 11; ++column) {
        if (s.cell(column, row).code != '#') continue;
        ++hashes;
        ASSERT_EQ(cell_bits(f, column, row, YELLOW), HASH) << column + 1 << "," << row + 1;
        strokes_over_checkerboard(f, column, row, 1, YELLOW);
      }
    }
    EXPECT_GT(hashes, 20);
    throw host::ScriptExhausted(0);
  });
  pc98::Machine& m = rig.m;
  EXPECT_THROW(drill::run_program(m), host::ScriptExhausted);
}

TEST(Compositor, FullWidthCharacterSpansTwoCellsAsOneGlyph) {
  // "┌" (84A1h, JIS 2823h) in Shinonome: a bar from x 7 to the right edge on
  // row 7, and down from it at x 7, so its corner is the left cell's last
  // column and its bar fills the right cell.
  Screen s = blank_screen();
  s.cell(0, 0) = {0x84A1, pc98::ATTR_WHITE, pc98::CellPart::Lead};
  s.cell(1, 0) = {0x84A1, pc98::ATTR_WHITE, pc98::CellPart::Trail};
  const PixelFrame f = composed(s);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) {
      const bool stroke = (y == 7 && x >= 7 && x < 16) || (y > 7 && x == 7);
      EXPECT_EQ(f.at(x, y), stroke ? WHITE : BLACK) << x << "," << y;
    }
  }
}

TEST(Compositor, YenAndKatakanaAreInTheHalfWidthFont) {
  Screen s = blank_screen();
  s.cell(0, 0).code = 0x5C;  // yen sign: two bars across, not a backslash
  s.cell(1, 0).code = 0xB1;  // katakana a
  s.cell(2, 0).code = pc98::REPLACEMENT_CODE;
  const PixelFrame f = composed(s);
  const auto yen = cell_bits(f, 0, 0, WHITE);
  int bars = 0;
  for (std::uint8_t r : yen) bars += __builtin_popcount(r) >= 6;
  EXPECT_EQ(bars, 2);
  const auto box = cell_bits(f, 2, 0, WHITE);
  EXPECT_GT(count_bits(cell_bits(f, 1, 0, WHITE)), 8);
  EXPECT_NE(cell_bits(f, 1, 0, WHITE), box);
}

// Codes no font has show the same outlined box: one cell for a single code,
// two for a full-width one.
TEST(Compositor, CharactersTheFontLacksShowABox) {
  struct Case {
    std::uint16_t code;
    bool full_width;
  };
  const Case cases[] = {
      {pc98::REPLACEMENT_CODE, false},
      {0x8540, false},  // NEC half-width, first
      {0x869E, false},  // NEC half-width, last
      {0x80, false},    // no JIS X 0201 character
      {0xEFFC, true},   // JIS 7E7Eh, unassigned
      {0xF040, true},   // user-defined area
  };
  for (const Case& c : cases) {
    Screen s = blank_screen();
    if (c.full_width) {
      s.cell(0, 0) = {c.code, pc98::ATTR_WHITE, pc98::CellPart::Lead};
      s.cell(1, 0) = {c.code, pc98::ATTR_WHITE, pc98::CellPart::Trail};
    } else {
      s.cell(0, 0) = {c.code, pc98::ATTR_WHITE, pc98::CellPart::Single};
    }
    const PixelFrame f = composed(s);
    const int width = c.full_width ? 16 : 8;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool edge = (y == 2 || y == 13) ? (x >= 1 && x <= width - 2) : (y > 2 && y < 13 && (x == 1 || x == width - 2));
        EXPECT_EQ(f.at(x, y), edge ? WHITE : BLACK) << std::hex << c.code << std::dec << " at " << x << "," << y;
      }
    }
  }
}

TEST(Compositor, AttributesDecideWhatTheCellShows) {
  // One "#" over blue graphics, with each attribute in turn.
  struct Case {
    const char* what;
    std::uint8_t attr;
    bool cursor;
    std::uint64_t time_ms;
    std::array<std::uint8_t, 16> red_bits;  // where the cell is red; blue elsewhere
  };
  constexpr std::array<std::uint8_t, 16> NONE{};
  constexpr std::array<std::uint8_t, 16> ALL = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::array<std::uint8_t, 16> inverse{};
  for (std::size_t i = 0; i < 16; ++i) inverse[i] = static_cast<std::uint8_t>(~HASH[i]);
  std::array<std::uint8_t, 16> underlined = HASH;
  underlined[15] = 0xFF;
  constexpr std::uint8_t red = pc98::ATTR_SHOWN | pc98::ATTR_RED;
  const Case cases[] = {
      {"plain", red, false, 0, HASH},
      {"not shown", pc98::ATTR_RED, false, 0, NONE},
      {"reverse", red | pc98::ATTR_REVERSE, false, 0, inverse},
      {"cursor", red, true, 0, inverse},
      {"cursor on reverse", red | pc98::ATTR_REVERSE, true, 0, HASH},
      {"cursor on hidden", pc98::ATTR_RED, true, 0, ALL},
      {"blink, shown", red | pc98::ATTR_BLINK, false, 1274, HASH},
      {"blink, dark", red | pc98::ATTR_BLINK, false, 1275, NONE},
      {"blink, dark to the end", red | pc98::ATTR_BLINK, false, 1699, NONE},
      {"blink, next cycle", red | pc98::ATTR_BLINK, false, 1700, HASH},
      {"underline", red | pc98::ATTR_UNDERLINE, false, 0, underlined},
  };
  for (const Case& c : cases) {
    Screen s = blank_screen();
    s.pixels.fill(1);
    s.cell(5, 3) = {'#', c.attr, pc98::CellPart::Single};
    s.cursor_visible = c.cursor;
    s.cursor_cell_x = 5;
    s.cursor_cell_y = 3;
    const PixelFrame f = composed(s, c.time_ms);
    EXPECT_EQ(cell_bits(f, 5, 3, RED), c.red_bits) << c.what;
    EXPECT_EQ(count_bits(cell_bits(f, 5, 3, BLUE)), 128 - count_bits(c.red_bits)) << c.what;
  }
}

TEST(Compositor, GraphicsColoursFollowTheColourOrder) {
  Screen s = blank_screen();
  for (int i = 0; i < 8; ++i) s.pixel(i, 0) = static_cast<std::uint8_t>(i);
  const PixelFrame f = composed(s);
  const std::uint32_t expected[] = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(f.at(i, 0), expected[i]) << i;
  s.graphics_display = false;
  EXPECT_EQ(composed(s).at(7, 0), BLACK);
}

TEST(Compositor, BlinkChangesAreFoundAhead) {
  Screen s = blank_screen();
  EXPECT_FALSE(view::has_blinking_text(s));
  s.cell(0, 0).attr = pc98::ATTR_WHITE | pc98::ATTR_BLINK;
  EXPECT_TRUE(view::has_blinking_text(s));
  const std::pair<std::uint64_t, std::uint64_t> cases[] = {{0, 1275}, {1274, 1}, {1275, 425}, {1699, 1}, {3400, 1275}};
  for (const auto& [now, wait] : cases) EXPECT_EQ(view::ms_to_blink_change(now), wait) << now;
}

}  // namespace
