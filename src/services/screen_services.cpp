/*
 * Hands each call to the machine's graphics object, or to its console stream, and keeps no state
 * here: draw_line and draw_box take no colour, so it has to be set first with set_draw_color.
 */
#include "services/screen_services.h"

namespace services {

void enter_graphics_mode(pc98::Machine& m) { m.graphics().select_mode(pc98::MODE_640X400_8_COLOURS); }

void hide_function_keys(pc98::Machine& m) {
  // The string_view leaves out the literal's closing NUL, so exactly five bytes, ESC [ > 1 h,
  // reach the console.
  for (char c : std::string_view("\x1b[>1h")) m.console_stream().put(static_cast<std::uint8_t>(c));
}

// The graphics call takes the row first: locate(m, 10, 3) becomes set_text_position(3, 10).
void locate(pc98::Machine& m, std::int16_t column, std::int16_t row) { m.graphics().set_text_position(row, column); }

void set_text_color(pc98::Machine& m, std::int16_t colour) { m.graphics().set_text_colour(colour); }

void set_cursor_visible(pc98::Machine& m, std::int16_t flag) { m.graphics().display_cursor(flag != 0 ? 1 : 0); }

void clear_screen(pc98::Machine& m, std::int16_t kind) {
  switch (kind) {
    case CLEAR_TEXT_LAYER:
      m.graphics().clear(pc98::CLEAR_TEXT);
      break;
    case CLEAR_GRAPHICS_LAYER:
      m.graphics().clear(pc98::CLEAR_GRAPHICS);
      break;
    case CLEAR_BOTH_LAYERS:
      m.graphics().clear(pc98::CLEAR_BOTH);
      break;
    // Any other kind, such as 0 or 4, clears nothing.
    default:
      break;
  }
}

void set_draw_color(pc98::Machine& m, std::int16_t colour) { m.graphics().set_colour(colour); }

void set_line_style(pc98::Machine& m, std::uint16_t mask) { m.graphics().set_line_style(mask); }

void draw_line(pc98::Machine& m, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  m.graphics().move_to(x1, y1);
  m.graphics().line_to(x2, y2);
}

void draw_box(pc98::Machine& m, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::int16_t filled) {
  m.graphics().rectangle(filled != 0 ? pc98::RECT_FILLED : pc98::RECT_OUTLINE, x1, y1, x2, y2);
}

}  // namespace services
