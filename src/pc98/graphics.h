// A stand-in for the PC-9801 graphics library the drill was written against:
// mode selection, clearing by area, the text position and colour of the
// console, the cursor switch, and lines and rectangles on the graphics layer.
// Out-of-range arguments are mended (clamped, capped, reordered), never refused.
#pragma once

#include <cstdint>

#include "pc98/console_stream.h"
#include "pc98/screen.h"

namespace pc98 {

inline constexpr int MODE_640X400_8_COLOURS = 0x51;  // "mode 81"
// Area codes of the library's clear.
inline constexpr int CLEAR_BOTH = 0;
inline constexpr int CLEAR_GRAPHICS = 3;
inline constexpr int CLEAR_TEXT = 4;
// Controls of the library's rectangle.
inline constexpr int RECT_OUTLINE = 2;
inline constexpr int RECT_FILLED = 3;

// The attribute byte for a text colour 0-31; anything else counts as 7.
std::uint8_t text_colour_attribute(int colour);

class GraphicsLibrary {
 public:
  GraphicsLibrary(Screen& screen, ConsoleStream& console_stream) : screen_(screen), console_stream_(console_stream) {}

  void select_mode(int mode);
  void clear(int area_code);
  void set_text_position(int row, int column);  // row first, from 1
  void set_text_colour(int colour);
  void display_cursor(int on);
  void set_colour(int colour);
  void set_line_style(std::uint16_t mask) { line_style_ = mask; }
  void move_to(int x, int y);
  void line_to(int x, int y);
  void rectangle(int control, int x1, int y1, int x2, int y2);

  int colour() const { return colour_; }
  std::uint16_t line_style() const { return line_style_; }

 private:
  void draw_row(int x1, int x2, int y);
  void draw_line(int x1, int y1, int x2, int y2);
  void plot(int x, int y);

  Screen& screen_;
  ConsoleStream& console_stream_;
  int colour_ = 7;
  std::uint16_t line_style_ = 0xFFFF;
  int x_ = 0;
  int y_ = 0;
};

}  // namespace pc98
