/*
 * Checks the glyph table by reading its cells directly, without painting anything. One test walks
 * the glyphs for width, legal characters and placement in the table. The others reduce glyphs to
 * the bounding box of their ink, or compare whole rows, so a shifted or damaged shape shows up as
 * a wrong edge or string.
 */
#include "glyph/font.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using glyph::Glyph;

// True when the glyph has no ink at (column, row).
bool blank(const Glyph& g, int column, int row) { return g.row(row)[column] == ' '; }

// The ink's bounding box: first and last column and row with a "#".
struct Box {
  // The start values lie outside any glyph, so the first inked cell replaces all four. A glyph
  // without ink keeps left 99 and right -1.
  int left = 99, right = -1, top = 99, bottom = -1;
};
Box ink(const Glyph& g) {
  Box b;
  for (int r = 0; r < glyph::GLYPH_ROWS; ++r) {
    for (int c = 0; c < g.width; ++c) {
      if (!blank(g, c, r)) {
        b.left = std::min(b.left, c);
        b.right = std::max(b.right, c);
        b.top = std::min(b.top, r);
        b.bottom = std::max(b.bottom, r);
      }
    }
  }
  return b;
}

TEST(Font, EveryRowIsItsGlyphsWidthOfHashesAndBlanks) {
  std::vector<Glyph> all = {glyph::glyph_points, glyph::glyph_blank, glyph::glyph_times, glyph::glyph_equals};
  all.insert(all.end(), glyph::glyph_digit.begin(), glyph::glyph_digit.end());
  for (const Glyph& g : all) {
    // The data pointer identifies the points glyph, the one entry allowed to be 33 wide instead of
    // 11.
    EXPECT_TRUE(g.width == 11 || (g.data == glyph::glyph_points.data && g.width == 33));
    for (int i = 0; i < g.width * glyph::GLYPH_ROWS; ++i) ASSERT_TRUE(g.data[i] == '#' || g.data[i] == ' ') << i;
  }
  // Back to back in the stored order, the last glyph ending the table.
  EXPECT_EQ(glyph::glyph_equals.data + 11 * 20, glyph::FONT_DATA.data() + glyph::FONT_DATA.size());
  // 220 is one narrow glyph, 11 columns by 20 rows, so digit 0 must start right where the blank
  // ends.
  EXPECT_EQ(glyph::glyph_digit[0].data, glyph::glyph_blank.data + 220);
}

TEST(Font, DigitsKeepTheirMargins) {
  for (int d = 0; d < 10; ++d) {
    const Box b = ink(glyph::glyph_digit[static_cast<std::size_t>(d)]);
    EXPECT_GE(b.left, 1) << d;
    EXPECT_LE(b.right, 9) << d;
    EXPECT_EQ(b.top, 0) << d;
    // Ink ends at row 18 of 0 to 19, which leaves the last row empty below each digit.
    EXPECT_EQ(b.bottom, 18) << d;
  }
  const Box one = ink(glyph::glyph_digit[1]);
  EXPECT_EQ(one.left, 3);
  EXPECT_EQ(one.right, 8);
}

TEST(Font, SignsAndPointsKeepTheirShapes) {
  const Glyph& times = glyph::glyph_times;
  const Box t = ink(times);
  EXPECT_EQ(t.top, 5);
  EXPECT_EQ(t.bottom, 13);
  for (int r : {5, 13}) {
    EXPECT_FALSE(blank(times, 0, r));
    EXPECT_FALSE(blank(times, 10, r));
  }
  EXPECT_EQ(std::string(times.row(9), 11), "    ###    ");

  for (int r = 0; r < 20; ++r) {
    EXPECT_EQ(std::string(glyph::glyph_equals.row(r), 11), r == 8 || r == 11 ? std::string(11, '#') : std::string(11, ' '));
  }
  EXPECT_EQ(std::string(glyph::glyph_blank.data, 220), std::string(220, ' '));

  const Box p = ink(glyph::glyph_points);
  EXPECT_EQ(p.left, 2);
  EXPECT_EQ(p.right, 30);
  EXPECT_EQ(p.top, 2);
  EXPECT_EQ(p.bottom, 17);
}

}  // namespace
