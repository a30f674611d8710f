// The final score: the share of right answers out of 100, in big digits, then
// the big glyph of the kanji for points.
#pragma once

#include <cstdint>
#include <optional>

#include "drill/drill.h"
#include "glyph/reading.h"
#include "pc98/machine.h"

namespace drill {

inline constexpr std::int16_t SCORE_HUNDREDS_COLUMN = 5;
inline constexpr std::int16_t SCORE_TENS_COLUMN = 18;
inline constexpr std::int16_t SCORE_ONES_COLUMN = 32;
inline constexpr std::int16_t SCORE_UNIT_COLUMN = 47;

// floor(100 x correct / (correct + wrong)), exactly; 0 when nothing was judged.
std::uint16_t score_percent(const Tally& t);
void show_score(pc98::Machine& m, const Tally& t, std::int16_t colour);

// The score a picture of the screen shows (glyph/reading.h), as show_score
// paints it; nothing for any other screen.
template <class CharAt>
std::optional<int> score_in(const CharAt& char_at) {
  if (!glyph::glyph_in(char_at, glyph::glyph_points, SCORE_UNIT_COLUMN)) return std::nullopt;
  return glyph::number_in(char_at, {SCORE_HUNDREDS_COLUMN, SCORE_TENS_COLUMN, SCORE_ONES_COLUMN});
}

}  // namespace drill
