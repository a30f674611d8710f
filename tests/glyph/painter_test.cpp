/*
 * Paints operands, answers and single glyphs on a test machine, then reads the text cells back to
 * see which digit stands in which slot and in which colour. A paint leaves its colour as the
 * console's current one, so the tests check that state beside the cells.
 */
#include "glyph/painter.h"

#include <gtest/gtest.h>

#include "services/screen_services.h"
#include "support/machine_rig.h"

namespace {

using test::BLANK;
using test::slot_digit;

// The references m and s are bound from rig, so rig must stay declared before them. Later paints
// show through s without fetching the screen again.
struct PainterTest : ::testing::Test {
  test::Rig rig;
  pc98::Machine& m = rig.m;
  const pc98::Screen& s = rig.m.screen();
  void SetUp() override { services::enter_graphics_mode(m); }
  // The colour that unpainted text would take now.
  std::uint8_t current_attr() { return rig.m.console_stream().attribute(); }
};

TEST_F(PainterTest, AnswersFillBothSlots) {
  struct Case {
    std::int16_t value;
    int tens, ones;
  };
  // Zero is still one digit, in the ones slot; 10 needs a painted 0 there. 81 is the largest
  // answer painted.
  const Case cases[] = {{0, BLANK, 0}, {7, BLANK, 7}, {10, 1, 0}, {81, 8, 1}, {45, 4, 5}};
  for (const Case& c : cases) {
    glyph::draw_answer(m, c.value, 6);
    EXPECT_EQ(slot_digit(s, 57), c.tens) << c.value;
    EXPECT_EQ(slot_digit(s, 68), c.ones) << c.value;
    // Colour 6 is 4 + 2, which gives 0x40 + 0x80, and the low bit makes the cell visible: 0xC1.
    EXPECT_EQ(test::slot_attr(s, 57), 0xC1);
    EXPECT_EQ(test::slot_attr(s, 68), 0xC1);
  }
}

TEST_F(PainterTest, ValuesOutsideTheirSlotsPaintNothingAndLeaveTheColour) {
  glyph::draw_answer(m, 34, 4);
  glyph::draw_left_operand(m, 5, 4);
  glyph::draw_right_operand(m, 6, 4);
  services::set_text_color(m, 7);
  // A copy, since s itself would follow any stray paint. The slots already hold digits, and colour
  // 7 differs from the 0 passed below, so a leak of either kind shows.
  const pc98::Screen before = s;
  for (std::int16_t v : std::initializer_list<std::int16_t>{82, 99, -1, 32767, -32768}) glyph::draw_answer(m, v, 0);
  // An operand has a single slot, so 10 is already one too many.
  for (std::int16_t v : std::initializer_list<std::int16_t>{10, -1}) {
    glyph::draw_left_operand(m, v, 0);
    glyph::draw_right_operand(m, v, 0);
  }
  EXPECT_EQ(s.cells, before.cells);
  EXPECT_EQ(current_attr(), 0xE1);
}

TEST_F(PainterTest, APaintRewritesEveryCellOfItsSlot) {
  glyph::draw_answer(m, 18, 6);
  glyph::draw_answer(m, 1, 6);  // one digit after two: the tens slot is blanked
  EXPECT_EQ(slot_digit(s, 57), BLANK);
  EXPECT_EQ(slot_digit(s, 68), 1);
  glyph::draw_left_operand(m, 8, 6);
  glyph::draw_left_operand(m, 1, 4);
  EXPECT_EQ(slot_digit(s, 1), 1);
  EXPECT_EQ(test::slot_attr(s, 1), 0x41);
}

TEST_F(PainterTest, GlyphsStandAtTheirColumnsFromRow2AndLeaveTheirColour) {
  glyph::draw_left_operand(m, 3, 6);
  glyph::draw_right_operand(m, 4, 6);
  glyph::draw_glyph(m, glyph::glyph_points, 47, 2, 4);
  EXPECT_TRUE(test::glyph_at(s, glyph::glyph_digit[3], 1));
  EXPECT_TRUE(test::glyph_at(s, glyph::glyph_digit[4], 31));
  EXPECT_TRUE(test::glyph_at(s, glyph::glyph_points, 47));
  EXPECT_EQ(test::slot_attr(s, 47, 33), 0x41);
  // The last paint's 4 remains, not the operands' 6.
  EXPECT_EQ(current_attr(), 0x41);
  // Row 1 and row 22 are not touched.
  for (int c = 1; c <= 80; ++c) {
    // Twenty rows from row 2 end at row 21, so 22 is the first row below.
    EXPECT_EQ(test::text_at(s, c, 1, 1), " ");
    EXPECT_EQ(test::text_at(s, c, 22, 1), " ");
  }
}

}  // namespace
