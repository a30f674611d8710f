#include "host/terminal/cell_picture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "console/answer_field.h"
#include "drill/drill.h"
#include "drill/program.h"
#include "record/screen.h"
#include "services/tick_timer.h"
#include "support/machine_rig.h"

namespace {

using host::terminal::ColourDepth;
using host::terminal::term_cell_at;
using host::terminal::TermCell;
using host::terminal::terminal_colour;

// Terminal colour numbers the tests expect: xterm's cube, and curses' eight
// with their bright forms from 8.
constexpr int DARK_BLUE_256 = 18, YELLOW_256 = 226, WHITE_256 = 231, BLACK_256 = 16, RED_256 = 196;
constexpr int BLUE_8 = 4, YELLOW_8 = 11, BLACK_8 = 0, WHITE_8 = 15;

struct Fixture : testing::Test {
  std::unique_ptr<pc98::Screen> screen = std::make_unique<pc98::Screen>();

  Fixture() { screen->graphics_display = true; }
  void checkerboard() {
    for (int y = 0; y < pc98::GRAPHICS_HEIGHT; ++y) {
      for (int x = 0; x < pc98::GRAPHICS_WIDTH; ++x) screen->pixel(x, y) = (x + y) % 2 == 1 ? 1 : 0;
    }
  }
  // Fills the pixels of cell (column, row) where inside(x, y) holds, x 0-7 and y 0-15.
  template <typename F>
  void paint(int column, int row, std::uint8_t colour, F inside) {
    for (int y = 0; y < pc98::CELL_HEIGHT; ++y) {
      for (int x = 0; x < pc98::CELL_WIDTH; ++x) {
        if (inside(x, y)) screen->pixel(column * 8 + x, row * 16 + y) = colour;
      }
    }
  }
  TermCell at(int column, int row, ColourDepth depth = ColourDepth::Colours256) {
    return term_cell_at(*screen, column, row, depth);
  }
};

using CellPicture = Fixture;

// The colours of a block cell's four quadrants (upper left, upper right,
// lower left, lower right): a block and its complement in swapped colours
// are the same picture.
std::array<int, 4> quadrant_colours(const TermCell& c) {
  constexpr char32_t blocks[16] = {U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
                                   U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█'};
  int mask = -1;
  for (int m = 0; m < 16; ++m) {
    if (blocks[m] == c.ch) mask = m;
  }
  std::array<int, 4> out{};
  for (std::size_t q = 0; q < 4; ++q) out[q] = mask < 0 ? -1 : ((mask >> q) & 1) ? c.fg : c.bg;
  return out;
}

TEST(TerminalColour, MapsTheEightColoursToTheirOwn) {
  const int many[8] = {16, 21, 46, 51, 196, 201, 226, 231};  // black blue green cyan red magenta yellow white
  const int eight[8] = {0, 12, 10, 14, 9, 13, 11, 15};  // the machine's colours are the bright ones
  for (int i = 0; i < 8; ++i) {
    const int r = (i & 4) ? 255 : 0, g = (i & 2) ? 255 : 0, b = (i & 1) ? 255 : 0;
    EXPECT_EQ(terminal_colour(r, g, b, ColourDepth::Colours256), many[i]) << i;
    EXPECT_EQ(terminal_colour(r, g, b, ColourDepth::Basic), eight[i]) << i;
  }
  EXPECT_EQ(terminal_colour(128, 128, 128, ColourDepth::Colours256), 244);  // a grey takes the grey ramp
  EXPECT_EQ(terminal_colour(0, 0, 128, ColourDepth::Basic), 4) << "half a blue is the normal blue";
}

// Direct colour: the colours themselves, the mixes as the 256 show them.
TEST(TerminalColour, GivesDirectColourTerminalsTheColoursThemselves) {
  struct Case {
    int r, g, b, rgb;
  };
  for (const Case& c : {Case{255, 255, 0, 0xFFFF00}, Case{255, 0, 0, 0xFF0000}, Case{255, 255, 255, 0xFFFFFF},
                        Case{0, 0, 0, 0x000000}, Case{0, 0, 255, 0x0000FF}, Case{0, 0, 128, 0x000087},
                        Case{128, 128, 128, 0x808080}}) {
    EXPECT_EQ(terminal_colour(c.r, c.g, c.b, ColourDepth::Direct), c.rgb) << std::hex << c.rgb;
  }
}

// Without colours, what matters must still be told apart: red ink and
// reverse video stand out, black ink is nothing, graphics are blank.
TEST_F(CellPicture, ShowsWithoutColoursWhatMustBeSeen) {
  checkerboard();
  struct Case {
    std::uint8_t code, attr;
    TermCell cell;
  };
  for (const Case& c :
       {Case{'#', pc98::colour_attribute(6), TermCell{U'#', 0, 0, false}},
        Case{'#', pc98::colour_attribute(4), TermCell{U'#', 0, 0, true}},
        Case{'#', pc98::colour_attribute(0), TermCell{}},
        Case{'F', static_cast<std::uint8_t>(pc98::colour_attribute(7) | pc98::ATTR_REVERSE), TermCell{U'F', 0, 0, true}},
        Case{' ', static_cast<std::uint8_t>(pc98::colour_attribute(7) | pc98::ATTR_REVERSE), TermCell{U' ', 0, 0, true}},
        Case{' ', pc98::colour_attribute(4), TermCell{}}}) {
    screen->cell(3, 4) = pc98::TextCell{c.code, c.attr};
    EXPECT_EQ(at(3, 4, ColourDepth::None), c.cell) << c.code << " in attribute " << int{c.attr};
  }
  EXPECT_EQ(at(10, 5, ColourDepth::None), TermCell{}) << "the checkerboard";
}

TEST_F(CellPicture, ShowsTheCheckerboardAsOneDarkBlue) {
  checkerboard();
  EXPECT_EQ(at(10, 5), (TermCell{U' ', WHITE_256, DARK_BLUE_256}));
  EXPECT_EQ(at(10, 5, ColourDepth::Basic), (TermCell{U' ', WHITE_8, BLUE_8}));
}

TEST_F(CellPicture, ShowsACharacterInItsColourOverTheGraphics) {
  checkerboard();
  screen->cell(3, 4) = pc98::TextCell{'#', pc98::colour_attribute(6)};
  screen->cell(4, 4) = pc98::TextCell{0x5C, pc98::colour_attribute(4)};
  EXPECT_EQ(at(3, 4), (TermCell{U'#', YELLOW_256, DARK_BLUE_256}));
  EXPECT_EQ(at(4, 4), (TermCell{U'¥', RED_256, DARK_BLUE_256}));
}

TEST_F(CellPicture, HidesACharacterWhoseAttributeHidesIt) {
  checkerboard();
  screen->cell(3, 4) = pc98::TextCell{'#', static_cast<std::uint8_t>(pc98::colour_attribute(6) & ~pc98::ATTR_SHOWN)};
  EXPECT_EQ(at(3, 4).ch, U' ');
  EXPECT_EQ(at(3, 4).bg, DARK_BLUE_256);
}

TEST_F(CellPicture, FillsAReverseVideoCellWithTheTextColour) {
  checkerboard();
  const std::uint8_t reverse = pc98::colour_attribute(7) | pc98::ATTR_REVERSE;
  screen->cell(0, 24) = pc98::TextCell{' ', reverse};
  screen->cell(1, 24) = pc98::TextCell{'F', reverse};
  EXPECT_EQ(at(0, 24), (TermCell{U' ', DARK_BLUE_256, WHITE_256}));
  // The strokes let the graphics through.
  EXPECT_EQ(at(1, 24), (TermCell{U'F', DARK_BLUE_256, WHITE_256}));
}

TEST_F(CellPicture, GivesAFullWidthCharacterBothItsColumns) {
  checkerboard();
  const std::uint8_t white = pc98::colour_attribute(7);
  screen->cell(69, 22) = pc98::TextCell{0x8254, white, pc98::CellPart::Lead};  // full-width 5
  screen->cell(70, 22) = pc98::TextCell{0x8254, white, pc98::CellPart::Trail};
  EXPECT_EQ(at(69, 22), (TermCell{U'５', WHITE_256, DARK_BLUE_256}));
  EXPECT_EQ(at(70, 22).ch, 0u);
  // A half without the other half cannot be the character.
  screen->cell(79, 0) = pc98::TextCell{0x8254, white, pc98::CellPart::Lead};
  screen->cell(0, 1) = pc98::TextCell{0x8254, white, pc98::CellPart::Trail};
  screen->cell(5, 1) = pc98::TextCell{0x8254, white, pc98::CellPart::Trail};
  EXPECT_EQ(at(79, 0).ch, U'\uFFFD');
  EXPECT_EQ(at(0, 1).ch, U'\uFFFD');
  EXPECT_EQ(at(5, 1).ch, U'\uFFFD');
}

TEST_F(CellPicture, KeepsTheShapeOfSplitGraphicsWithBlocks) {
  checkerboard();
  struct Split {
    int column;
    char32_t ch;
    bool (*inside)(int, int);
  };
  const Split splits[] = {
      {0, U'▌', [](int x, int) { return x < 4; }},
      {1, U'▀', [](int, int y) { return y < 8; }},
      {2, U'▘', [](int x, int y) { return x < 4 && y < 8; }},
      {3, U'▟', [](int x, int y) { return x >= 4 || y >= 8; }},
      {4, U'▚', [](int x, int y) { return (x < 4) == (y < 8); }},
  };
  for (const Split& s : splits) {
    paint(s.column, 0, 6, s.inside);
    EXPECT_EQ(quadrant_colours(at(s.column, 0)), quadrant_colours(TermCell{s.ch, YELLOW_256, DARK_BLUE_256}))
        << s.column;
    EXPECT_EQ(quadrant_colours(at(s.column, 0, ColourDepth::Basic)), quadrant_colours(TermCell{s.ch, YELLOW_8, BLUE_8}))
        << s.column;
  }
}

// A character set without block characters (EUC-JP, Shift_JIS): a split
// cell is one colour: its larger part's, and of an even split the part
// its mean colour would lose, so that a thin shape does not vanish.
TEST_F(CellPicture, DrawsSplitGraphicsInOneColourWithoutBlocks) {
  checkerboard();
  paint(0, 0, 6, [](int x, int) { return x < 4; });  // half yellow
  paint(1, 0, 6, [](int x, int y) { return x < 4 || y < 8 || (x + y) % 2 == 0; });  // mostly yellow
  paint(2, 0, 6, [](int x, int y) { return x < 4 && y < 8; });  // a quarter yellow
  EXPECT_EQ(term_cell_at(*screen, 0, 0, ColourDepth::Colours256, false), (TermCell{U' ', WHITE_256, YELLOW_256}));
  EXPECT_EQ(term_cell_at(*screen, 2, 0, ColourDepth::Colours256, false), (TermCell{U' ', WHITE_256, DARK_BLUE_256}));
  EXPECT_EQ(term_cell_at(*screen, 1, 0, ColourDepth::Colours256, false), (TermCell{U' ', WHITE_256, YELLOW_256}));
  EXPECT_EQ(term_cell_at(*screen, 5, 0, ColourDepth::Colours256, false), (TermCell{U' ', WHITE_256, DARK_BLUE_256}));
}

// The drill's own answer box: yellow wedges pointing out from the black box,
// the background's dark blue around them.
TEST_F(CellPicture, DrawsTheWedgesBesideTheAnswerBox) {
  test::Rig rig;
  services::TickTimer timer(rig.host);
  drill::start_up(rig.m, timer);
  const pc98::Screen& s = rig.m.screen();
  auto cell = [&](int column) { return term_cell_at(s, column - 1, 22, ColourDepth::Colours256); };
  EXPECT_EQ(cell(47), (TermCell{U' ', WHITE_256, DARK_BLUE_256}));  // only a few yellow pixels
  // The left wedge, against the box.
  EXPECT_EQ(quadrant_colours(cell(49)), (std::array{DARK_BLUE_256, YELLOW_256, DARK_BLUE_256, YELLOW_256}));
  EXPECT_EQ(cell(50).bg, BLACK_256);
  EXPECT_EQ(cell(74).bg, BLACK_256);
  EXPECT_EQ(quadrant_colours(cell(75)), (std::array{YELLOW_256, DARK_BLUE_256, YELLOW_256, DARK_BLUE_256}));
  EXPECT_EQ(cell(76), (TermCell{U' ', WHITE_256, DARK_BLUE_256}));
  EXPECT_EQ(term_cell_at(s, 48, 21, ColourDepth::Colours256), (TermCell{U' ', WHITE_256, DARK_BLUE_256}));
  EXPECT_EQ(term_cell_at(s, 60, 22, ColourDepth::Basic).bg, BLACK_8);
  // Without block characters each wedge is a yellow cell, of the same one cell.
  auto plain = [&](int column) { return term_cell_at(s, column - 1, 22, ColourDepth::Colours256, false); };
  for (const int column : {49, 75}) EXPECT_EQ(plain(column), (TermCell{U' ', WHITE_256, YELLOW_256})) << column;
  for (const int column : {47, 48, 76, 77}) EXPECT_EQ(plain(column).bg, DARK_BLUE_256) << column;
  EXPECT_EQ(plain(50).bg, BLACK_256);
  EXPECT_EQ(plain(74).bg, BLACK_256);
}

// A terminal that cannot hide the cursor keeps it where the next digit of
// the answer field goes, not after the field's blanks; one that can, or a
// cursor the machine shows, stands where the machine's does.
TEST_F(CellPicture, RestsACursorThatCannotBeHiddenInTheAnswerField) {
  struct Row {
    const char* typed;
    int field_x;  // from 0: columns 70, 72, 74
  };
  for (const Row& r : {Row{"", 69}, Row{"4", 71}, Row{"42", 73}, Row{"423", 73}, Row{"4\b", 69}, Row{"\b", 69},
                       Row{"x", 69}}) {
    SCOPED_TRACE(testing::PrintToString(std::string(r.typed)));
    test::Rig rig;
    services::TickTimer timer(rig.host);
    drill::start_up(rig.m, timer);
    test::type(rig.host, r.typed);
    std::optional<pc98::Screen> last;
    rig.host.on_key_wait([&](const pc98::Screen& s, std::size_t) { last = s; });
    char answer[2] = {};
    EXPECT_THROW(console::read_answer(rig.m, answer, drill::ANSWER_FIELD_COLUMN, drill::ANSWER_FIELD_ROW, 2, 0),
                 host::ScriptExhausted);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(host::terminal::cursor_place(*last, false), (host::terminal::CellPlace{r.field_x, 22}));
    const host::terminal::CellPlace machine{last->cursor_cell_x, last->cursor_cell_y};
    EXPECT_NE(machine, (host::terminal::CellPlace{r.field_x, 22})) << "the machine's cursor is past the blanks";
    EXPECT_EQ(host::terminal::cursor_place(*last, true), machine);
    last->cursor_visible = true;
    EXPECT_EQ(host::terminal::cursor_place(*last, false), machine);
  }
}

TEST_F(CellPicture, ShowsBlackWhereTheGraphicsAreOff) {
  checkerboard();
  screen->graphics_display = false;
  EXPECT_EQ(at(10, 5).bg, BLACK_256);
}

// The record screen's legend, one sample of each state of a fact: each looks
// apart from the others at every depth. Without colours the marks tell them
// apart, each shown; with colours the mark is ink on its box, which goes on
// around it.
TEST(RecordScreenCells, EachStateOfAFactLooksApartAtEveryDepth) {
  test::Rig rig;
  record::draw_record(rig.m, record::summarize({}, {}));
  const pc98::Screen& screen = rig.m.screen();
  const int row = record::LEGEND_ROW - 1;
  const char32_t marks[] = {U'〇', U'ｏ', U'Ｘ', U'・'};
  for (const ColourDepth depth : {ColourDepth::None, ColourDepth::Basic, ColourDepth::Colours256, ColourDepth::Direct}) {
    SCOPED_TRACE(static_cast<int>(depth));
    std::vector<TermCell> looks;
    for (const char32_t mark : marks) {
      int x = 0;
      while (x < pc98::TEXT_COLUMNS && term_cell_at(screen, x, row, depth).ch != mark) ++x;
      ASSERT_LT(x, pc98::TEXT_COLUMNS) << "no mark " << static_cast<std::uint32_t>(mark);
      const TermCell cell = term_cell_at(screen, x, row, depth);
      looks.push_back(cell);
      if (depth == ColourDepth::None) continue;
      EXPECT_NE(cell.fg, cell.bg) << static_cast<std::uint32_t>(mark);
      EXPECT_EQ(term_cell_at(screen, x - 1, row, depth).bg, cell.bg) << static_cast<std::uint32_t>(mark);
      EXPECT_EQ(term_cell_at(screen, x + 2, row, depth).bg, cell.bg) << static_cast<std::uint32_t>(mark);
    }
    for (std::size_t a = 0; a < looks.size(); ++a) {
      for (std::size_t b = a + 1; b < looks.size(); ++b) EXPECT_FALSE(same_look(looks[a], looks[b])) << a << " " << b;
    }
    // The boxes themselves differ too, where there are colours to tell them by.
    if (depth != ColourDepth::None) {
      for (std::size_t a = 0; a < looks.size(); ++a) {
        for (std::size_t b = a + 1; b < looks.size(); ++b) EXPECT_NE(looks[a].bg, looks[b].bg) << a << " " << b;
      }
    }
  }
}

}  // namespace
