/*
 * Turns numbers into big glyphs at fixed columns. The two operand functions differ only in their
 * column and share draw_operand; every path ends in draw_glyph, which sets the colour and prints
 * the rows downwards.
 */
#include "glyph/painter.h"

#include "console/text.h"
#include "services/screen_services.h"

namespace glyph {

namespace {
void draw_operand(pc98::Machine& m, std::int16_t digit, std::int16_t column, std::int16_t colour) {
  if (digit < 0 || digit > 9) return;
  draw_glyph(m, glyph_digit[static_cast<std::size_t>(digit)], column, GLYPH_TOP_ROW, colour);
}
}  // namespace

void draw_glyph(pc98::Machine& m, const Glyph& glyph, std::int16_t column, std::int16_t top_row, std::int16_t colour) {
  services::set_text_color(m, colour);
  for (int i = 0; i < GLYPH_ROWS; ++i) {
    console::print_row(m, column, static_cast<std::int16_t>(top_row + i), glyph.row(i), glyph.width);
  }
}

void draw_left_operand(pc98::Machine& m, std::int16_t digit, std::int16_t colour) {
  draw_operand(m, digit, LEFT_OPERAND_COLUMN, colour);
}

void draw_right_operand(pc98::Machine& m, std::int16_t digit, std::int16_t colour) {
  draw_operand(m, digit, RIGHT_OPERAND_COLUMN, colour);
}

void draw_answer(pc98::Machine& m, std::int16_t value, std::int16_t colour) {
  // Checked before anything is drawn, so a refused value leaves the slots as they were and cannot
  // index outside glyph_digit.
  if (value < 0 || value > LARGEST_ANSWER) return;
  // Painting a blank rather than skipping the slot erases an old tens digit: 7 after 42 leaves no
  // 4.
  const Glyph& tens = value < 10 ? glyph_blank : glyph_digit[static_cast<std::size_t>(value / 10)];
  draw_glyph(m, tens, ANSWER_TENS_COLUMN, GLYPH_TOP_ROW, colour);
  draw_glyph(m, glyph_digit[static_cast<std::size_t>(value % 10)], ANSWER_ONES_COLUMN, GLYPH_TOP_ROW, colour);
}

}  // namespace glyph
