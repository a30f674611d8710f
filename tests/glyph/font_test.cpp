/*
 * Holds the glyph pictures to their shapes as grids of characters, with no machine or screen
 * involved. One check takes whole pictures as strings and compares them with one another. The
 * others reduce a glyph to the bounds of its ink, through blank() and ink(), or compare single
 * rows. Columns and rows count from 0 here.
 */
#include "glyph/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using glyph::Glyph;

// True when the glyph has no ink at (column, row).
bool blank(const Glyph& g, int column, int row) { return g.row(row)[column] == ' '; }

// The ink's bounding box: first and last column and row with a "#".
struct Box {
  // The bounds start inside out, so the first inked cell sets all four. A glyph without ink keeps
  // left 99 and right -1.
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

// Each name shows a picture of its own: a glyph that starts inside another
// or where another starts would draw a digit as its neighbour, or as the blank.
TEST(Font, EachGlyphIsAPictureOfItsOwn) {
  struct Named {
    std::string name;
    Glyph glyph;
  };
  std::vector<Named> all = {{"points", glyph::glyph_points}, {"blank", glyph::glyph_blank},
                            {"times", glyph::glyph_times}, {"equals", glyph::glyph_equals}};
  for (int d = 0; d < 10; ++d) all.push_back({"digit " + std::to_string(d), glyph::glyph_digit[static_cast<std::size_t>(d)]});
  const auto picture = [](const Glyph& g) { return std::string(g.data, static_cast<std::size_t>(g.width * glyph::GLYPH_ROWS)); };
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string p = picture(all[i].glyph);
    EXPECT_EQ(p.find_first_not_of("# "), std::string::npos) << all[i].name << " holds more than ink and blanks";
    // Both sides are truth values: the blank must hold no ink, and each other picture must hold
    // some.
    EXPECT_EQ(p.find('#') == std::string::npos, all[i].name == "blank") << all[i].name;
    // With j below i, each pair of the 14 pictures meets once and none meets itself.
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(p, picture(all[j].glyph)) << all[i].name << " shows the picture of " << all[j].name;
    }
  }
}

TEST(Font, DigitsKeepTheirMargins) {
  for (int d = 0; d < 10; ++d) {
    const Box b = ink(glyph::glyph_digit[static_cast<std::size_t>(d)]);
    // Column 0 and the columns past 9 stay empty, so digits placed 11 columns apart keep at least
    // two blank columns between them.
    EXPECT_GE(b.left, 1) << d;
    EXPECT_LE(b.right, 9) << d;
    EXPECT_EQ(b.top, 0) << d;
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
  // Row 9 is midway between 5 and 13, where the strokes cross: three cells around column 5, the
  // middle of 11.
  EXPECT_EQ(std::string(times.row(9), 11), "    ###    ");

  for (int r = 0; r < 20; ++r) {
    // Two full bars, with rows 9 and 10 blank between them.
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
