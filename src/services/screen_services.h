// The ten screen services the drill draws through. Each is a thin wrapper
// over the graphics library (or, for the function-key row, the console); all
// take 16-bit arguments and mend out-of-range ones silently.
#pragma once

#include <cstdint>

#include "pc98/machine.h"

namespace services {

// Text and drawing colours used by the drill and the record screen (see
// text_colour_attribute for the bytes).
inline constexpr std::int16_t COLOUR_BLACK = 0;
inline constexpr std::int16_t COLOUR_BLUE = 1;
inline constexpr std::int16_t COLOUR_GREEN = 2;
inline constexpr std::int16_t COLOUR_CYAN = 3;
inline constexpr std::int16_t COLOUR_RED = 4;
inline constexpr std::int16_t COLOUR_YELLOW = 6;
inline constexpr std::int16_t COLOUR_WHITE = 7;
inline constexpr std::int16_t COLOUR_WHITE_REVERSE = 15;

inline constexpr std::int16_t CLEAR_TEXT_LAYER = 1;
inline constexpr std::int16_t CLEAR_GRAPHICS_LAYER = 2;
inline constexpr std::int16_t CLEAR_BOTH_LAYERS = 3;

void enter_graphics_mode(pc98::Machine& m);
void hide_function_keys(pc98::Machine& m);
// Text positions count from 1, column 1-80 and row 1-25, as the drill writes
// them; the screen's cells count from 0.
void locate(pc98::Machine& m, std::int16_t column, std::int16_t row);
void set_text_color(pc98::Machine& m, std::int16_t colour);
void set_cursor_visible(pc98::Machine& m, std::int16_t flag);
void clear_screen(pc98::Machine& m, std::int16_t kind);
void set_draw_color(pc98::Machine& m, std::int16_t colour);
void set_line_style(pc98::Machine& m, std::uint16_t mask);
void draw_line(pc98::Machine& m, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void draw_box(pc98::Machine& m, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
              std::int16_t filled);

}  // namespace services
