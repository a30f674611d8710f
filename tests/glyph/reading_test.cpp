/*
 * Checks recognition by a round trip: glyphs or scores are painted on a test machine, and its
 * cells are read back as digits, numbers or a score. The tests ask cells() for the screen after
 * each change. A picture that does not match, or digits in a wrong arrangement, must give no value
 * at all.
 */
#include "glyph/reading.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "drill/score.h"
#include "services/screen_services.h"
#include "support/machine_rig.h"

namespace {

constexpr int BLANK = -1;

struct Reading : ::testing::Test {
  test::Rig rig;
  void SetUp() override { services::enter_graphics_mode(rig.m); }
  void paint(const glyph::Glyph& g, int column) {
    glyph::draw_glyph(rig.m, g, static_cast<std::int16_t>(column), glyph::GLYPH_TOP_ROW, 7);
  }
  auto cells() { return glyph::screen_cells(rig.m.screen()); }
};

TEST_F(Reading, NumbersAreReadOnlyAsTheDrillWritesThem) {
  // Hundreds, tens and ones, in slots 11 columns apart.
  constexpr std::array<int, 3> COLUMNS = {1, 12, 23};
  struct Case {
    std::array<int, 3> places;  // a digit, or BLANK
    std::optional<int> number;
  };
  // A number has its last digit in the ones slot, with no gap and no leading zero; 0 alone counts.
  const Case cases[] = {
      {{BLANK, BLANK, 5}, 5},         {{BLANK, BLANK, 0}, 0},         {{BLANK, 5, 0}, 50},
      {{1, 0, 0}, 100},               {{BLANK, 0, 5}, std::nullopt},  {{0, 0, 7}, std::nullopt},
      {{5, BLANK, 5}, std::nullopt},  {{BLANK, BLANK, BLANK}, std::nullopt},
  };
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < COLUMNS.size(); ++i) {
      const int place = c.places[i];
      // Blanks are painted too, because the screen is not cleared between cases: after 100, the
      // case blank, 0, 5 would otherwise read as 105.
      paint(place == BLANK ? glyph::glyph_blank : glyph::glyph_digit[static_cast<std::size_t>(place)], COLUMNS[i]);
    }
    EXPECT_EQ(glyph::number_in(cells(), {COLUMNS[0], COLUMNS[1], COLUMNS[2]}), c.number)
        << c.places[0] << " " << c.places[1] << " " << c.places[2];
  }
}

TEST_F(Reading, AGlyphWithOneCellMoreOrLessIsNone) {
  paint(glyph::glyph_digit[8], glyph::LEFT_OPERAND_COLUMN);
  // Without a recognised 8 to start from, the empty results below would prove nothing.
  ASSERT_EQ(glyph::digit_in(cells(), glyph::LEFT_OPERAND_COLUMN), 8);
  // cell() counts from 0 and the glyph constants from 1, hence the - 1 on both.
  pc98::TextCell& corner = rig.m.screen().cell(glyph::LEFT_OPERAND_COLUMN - 1, glyph::GLYPH_TOP_ROW - 1);
  corner.code = '#';  // ink where 8 has none
  EXPECT_EQ(glyph::digit_in(cells(), glyph::LEFT_OPERAND_COLUMN), std::nullopt);
  // Restored, so that the missing cell is the only difference in the next reading.
  corner.code = ' ';
  rig.m.screen().cell(glyph::LEFT_OPERAND_COLUMN - 1 + 3, glyph::GLYPH_TOP_ROW - 1).code = ' ';  // a cell of its top
  EXPECT_EQ(glyph::digit_in(cells(), glyph::LEFT_OPERAND_COLUMN), std::nullopt);
}

TEST_F(Reading, EveryScoreIsReadAsShowScorePaintsIt) {
  for (std::uint16_t score = 0; score <= 100; ++score) {
    services::clear_screen(rig.m, services::CLEAR_BOTH_LAYERS);
    // The two counts add up to 100, so the percentage equals the correct count: 37 right and 63
    // wrong show 37.
    drill::show_score(rig.m, drill::Tally{score, static_cast<std::uint16_t>(100 - score)}, 6);
    EXPECT_EQ(drill::score_in(cells()), score);
  }
  services::clear_screen(rig.m, services::CLEAR_BOTH_LAYERS);
  // An empty screen is no score, which differs from a score of 0.
  EXPECT_EQ(drill::score_in(cells()), std::nullopt);
}

}  // namespace
