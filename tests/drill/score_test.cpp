/*
 * Tests the final score, first as a number computed from the two counts, then as big digits read
 * back from the screen. The percentage is cut, not rounded, and leading zeros are left blank. The
 * cells between the glyphs must keep their plain white attribute.
 */
#include "drill/score.h"

#include <gtest/gtest.h>

#include "services/screen_services.h"
#include "support/machine_rig.h"

namespace {

using test::BLANK;
using test::slot_digit;

struct ScoreCase {
  std::uint16_t correct, wrong, score;
};

TEST(Score, IsTheTruncatedPercentageOfRightAnswers) {
  // 2 right of 3 is 66.67, shown as 66. 29 of 100 must give 29, though 0.29 * 100 in doubles
  // truncates to 28. 0/0 must not divide by zero, and 65535 + 65535 = 131070 does not fit in 16
  // bits.
  const ScoreCase cases[] = {
      {7, 0, 100},  {0, 3, 0},    {1, 2, 33},   {2, 1, 66},   {3, 1, 75},     {19, 1, 95},      {9, 91, 9},
      {1, 100, 0},  {53, 47, 53}, {59, 41, 59}, {29, 71, 29}, {57, 43, 57},   {106, 94, 53},    {0, 0, 0},
      {65535, 0, 100}, {65535, 65535, 50}, {1, 65535, 0}, {65534, 1, 99}, {32768, 32767, 50},
  };
  for (const ScoreCase& c : cases) {
    EXPECT_EQ(drill::score_percent({c.correct, c.wrong}), c.score) << c.correct << "/" << c.wrong;
  }
}

TEST(Score, ShowsUpToThreeDigitsAndTheUnitGlyphAcrossTheTop) {
  struct Case {
    std::uint16_t correct, wrong;
    int hundreds, tens, ones;
  };
  const Case cases[] = {{7, 0, 1, 0, 0},      {0, 3, BLANK, BLANK, 0}, {1, 2, BLANK, 3, 3}, {19, 1, BLANK, 9, 5},
                        {9, 91, BLANK, BLANK, 9}, {1, 100, BLANK, BLANK, 0}, {53, 47, BLANK, 5, 3}, {0, 0, BLANK, BLANK, 0}};
  for (const Case& c : cases) {
    // A new machine for each case, so that no digit of an earlier score can stand in a slot
    // expected to be blank.
    test::Rig rig;
    services::enter_graphics_mode(rig.m);
    drill::show_score(rig.m, {c.correct, c.wrong}, 6);
    const pc98::Screen& s = rig.m.screen();
    EXPECT_EQ(slot_digit(s, 5), c.hundreds) << c.correct << "/" << c.wrong;
    EXPECT_EQ(slot_digit(s, 18), c.tens) << c.correct << "/" << c.wrong;
    EXPECT_EQ(slot_digit(s, 32), c.ones) << c.correct << "/" << c.wrong;
    EXPECT_TRUE(test::glyph_at(s, glyph::glyph_points, 47));
    for (int column : {5, 18, 32}) EXPECT_EQ(test::slot_attr(s, column), 0xC1);
    EXPECT_EQ(test::slot_attr(s, 47, 33), 0xC1);
    // The gaps between the slots are not written.
    for (int row = 2; row <= 21; ++row) {
      // Digit slots are 11 columns wide (5-15, 18-28, 32-42) and the unit glyph 33 (47-79), which
      // leaves these columns between and after them.
      for (int column : {16, 17, 29, 30, 31, 43, 44, 45, 46, 80}) {
        EXPECT_EQ(test::attr_at(s, column, row), pc98::ATTR_WHITE) << column << "," << row;
      }
    }
  }
}

}  // namespace
