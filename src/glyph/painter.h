// Paints big glyphs on the text layer and places the drill's numbers in their
// fixed slots of the question line.
#pragma once

#include <cstdint>

#include "glyph/font.h"
#include "pc98/machine.h"

namespace glyph {

inline constexpr std::int16_t GLYPH_TOP_ROW = 2;
inline constexpr std::int16_t LEFT_OPERAND_COLUMN = 1;
inline constexpr std::int16_t TIMES_COLUMN = 16;
inline constexpr std::int16_t RIGHT_OPERAND_COLUMN = 31;
inline constexpr std::int16_t EQUALS_COLUMN = 43;
inline constexpr std::int16_t ANSWER_TENS_COLUMN = 57;
inline constexpr std::int16_t ANSWER_ONES_COLUMN = 68;
// The largest answer the slots show: 9 x 9.
inline constexpr std::int16_t LARGEST_ANSWER = 81;

// Sets the colour once, then writes the glyph's 20 rows from (column, top_row).
void draw_glyph(pc98::Machine& m, const Glyph& glyph, std::int16_t column, std::int16_t top_row, std::int16_t colour);
// A digit 0-9 in its operand slot; any other value paints nothing.
void draw_left_operand(pc98::Machine& m, std::int16_t digit, std::int16_t colour);
void draw_right_operand(pc98::Machine& m, std::int16_t digit, std::int16_t colour);
// A value 0-81 in the two answer slots (blank tens below 10); any other
// value paints nothing.
void draw_answer(pc98::Machine& m, std::int16_t value, std::int16_t colour);

}  // namespace glyph
