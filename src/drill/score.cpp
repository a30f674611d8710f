/*
 * Turns the tally into a percentage and paints it in big digits, with unused leading places drawn
 * blank.
 */
#include "drill/score.h"

#include "glyph/painter.h"

namespace drill {

std::uint16_t score_percent(const Tally& t) {
  // Exact in integers: the counts are 16-bit, so 100 x correct fits easily.
  const std::uint32_t total = std::uint32_t{t.correct} + t.wrong;
  // With no answer judged, as when the pupil quits at once, the division below would be by zero.
  if (total == 0) return 0;
  return static_cast<std::uint16_t>(100u * t.correct / total);
}

void show_score(pc98::Machine& m, const Tally& t, std::int16_t colour) {
  using namespace glyph;
  const std::uint16_t score = score_percent(t);
  const Glyph& hundreds = score == 100 ? glyph_digit[1] : glyph_blank;
  // A score of 100 gives 100 / 10 % 10 = 0, painted as a real zero; 7 gets a blank.
  const Glyph& tens = score < 10 ? glyph_blank : glyph_digit[score / 10 % 10];
  draw_glyph(m, hundreds, SCORE_HUNDREDS_COLUMN, GLYPH_TOP_ROW, colour);
  draw_glyph(m, tens, SCORE_TENS_COLUMN, GLYPH_TOP_ROW, colour);
  draw_glyph(m, glyph_digit[score % 10], SCORE_ONES_COLUMN, GLYPH_TOP_ROW, colour);
  draw_glyph(m, glyph_points, SCORE_UNIT_COLUMN, GLYPH_TOP_ROW, colour);
}

}  // namespace drill
