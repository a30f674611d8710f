#include "pc98/graphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc98 {

std::uint8_t text_colour_attribute(int colour) {
  if (colour < 0 || colour > 31) colour = 7;
  std::uint8_t attr = colour_attribute(colour & 7);
  if (colour & 8) attr |= ATTR_REVERSE;
  if (colour & 16) attr |= ATTR_BLINK;
  return attr;
}

void GraphicsLibrary::select_mode(int mode) {
  if (mode != MODE_640X400_8_COLOURS) return;
  screen_.clear_graphics();
  screen_.text_display = true;
  screen_.graphics_display = true;
  // The library sets the console up through the console itself: function-key
  // row hidden, 25 lines (which also clears the text and homes the cursor).
  console_stream_.write("\x1b[>1h\x1b[>3l");
  console_stream_.set_attribute(text_colour_attribute(7));
  screen_.cursor_visible = true;
  colour_ = 7;
  line_style_ = 0xFFFF;
  x_ = 0;
  y_ = 0;
}

void GraphicsLibrary::clear(int area_code) {
  switch (area_code) {
    case CLEAR_TEXT:
      console_stream_.clear_text();
      break;
    case CLEAR_GRAPHICS:
      screen_.clear_graphics();
      console_stream_.move_cursor(0, 0);
      break;
    case CLEAR_BOTH:
      console_stream_.clear_text();
      screen_.clear_graphics();
      break;
    default:
      break;
  }
}

void GraphicsLibrary::set_text_position(int row, int column) {
  screen_.text_position_cell_x = std::clamp(column, 1, TEXT_COLUMNS) - 1;
  screen_.text_position_cell_y = std::clamp(row, 1, TEXT_ROWS) - 1;
  console_stream_.move_cursor(screen_.text_position_cell_x, screen_.text_position_cell_y);
}

void GraphicsLibrary::set_text_colour(int colour) { console_stream_.set_attribute(text_colour_attribute(colour)); }

void GraphicsLibrary::display_cursor(int on) { screen_.cursor_visible = on != 0; }

void GraphicsLibrary::set_colour(int colour) { colour_ = std::clamp(colour, 0, 7); }

void GraphicsLibrary::move_to(int x, int y) {
  x_ = x;
  y_ = y;
}

void GraphicsLibrary::plot(int x, int y) {
  if (x >= 0 && x < GRAPHICS_WIDTH && y >= 0 && y < GRAPHICS_HEIGHT) {
    screen_.pixel(x, y) = static_cast<std::uint8_t>(colour_);
  }
}

// From the drawing position; both end points are drawn, and the n-th pixel
// from the start takes bit 15 - n % 16 of the line style.
void GraphicsLibrary::line_to(int x2, int y2) {
  if (y_ == y2) {
    draw_row(x_, x2, y2);
  } else {
    draw_line(x_, y_, x2, y2);
  }
  x_ = x2;
  y_ = y2;
}

// The pixels Bresenham's line would give, but only the part of the row on
// the screen is visited, and a row takes no branch per pixel: the whole
// background is 400 of them.
void GraphicsLibrary::draw_row(int x1, int x2, int y) {
  if (y < 0 || y >= GRAPHICS_HEIGHT) return;
  const int step = x1 <= x2 ? 1 : -1;
  const int first = step > 0 ? std::max(x1, 0) : std::min(x1, GRAPHICS_WIDTH - 1);
  const int count = (step > 0 ? std::min(x2, GRAPHICS_WIDTH - 1) - first : first - std::max(x2, 0)) + 1;
  if (count <= 0) return;
  const auto c = static_cast<std::uint8_t>(colour_);
  const auto phase = static_cast<unsigned>(std::abs(first - x1));
  // The style as a mask per pixel, one period of 16 from the first pixel.
  std::uint8_t mask[16];
  for (unsigned i = 0; i < 16; ++i) mask[i] = (line_style_ & (0x8000u >> ((phase + i) & 15u))) ? 0xFF : 0x00;
  std::uint8_t* p = &screen_.pixel(first, y);
  int i = 0;
  if (step > 0) {
    // Left to right, as the background goes: eight pixels at a time.
    std::uint64_t masks[2], colours = 0x0101010101010101u * c;
    std::memcpy(masks, mask, sizeof masks);
    for (; i + 8 <= count; i += 8) {
      std::uint64_t eight;
      std::memcpy(&eight, p + i, sizeof eight);
      const std::uint64_t m = masks[(i / 8) % 2];
      eight = (eight & ~m) | (colours & m);
      std::memcpy(p + i, &eight, sizeof eight);
    }
  }
  for (; i < count; ++i) {
    std::uint8_t& pixel = *(p + i * step);
    const std::uint8_t m = mask[static_cast<unsigned>(i) & 15u];
    pixel = static_cast<std::uint8_t>((pixel & ~m) | (c & m));
  }
}

// Bresenham's line, pixel by pixel.
void GraphicsLibrary::draw_line(int x1, int y1, int x2, int y2) {
  int x = x1;
  int y = y1;
  const int dx = std::abs(x2 - x);
  const int dy = -std::abs(y2 - y);
  const int sx = x < x2 ? 1 : -1;
  const int sy = y < y2 ? 1 : -1;
  int err = dx + dy;
  for (unsigned n = 0;; ++n) {
    if (line_style_ & (0x8000u >> (n % 16))) plot(x, y);
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void GraphicsLibrary::rectangle(int control, int x1, int y1, int x2, int y2) {
  if (control != RECT_FILLED && control != RECT_OUTLINE) return;
  const int left = std::min(x1, x2), right = std::max(x1, x2);
  const int top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int cl = std::max(left, 0), cr = std::min(right, GRAPHICS_WIDTH - 1);
  const int ct = std::max(top, 0), cb = std::min(bottom, GRAPHICS_HEIGHT - 1);
  const auto c = static_cast<std::uint8_t>(colour_);
  for (int y = ct; y <= cb; ++y) {
    for (int x = cl; x <= cr; ++x) {
      if (control == RECT_FILLED || x == left || x == right || y == top || y == bottom) screen_.pixel(x, y) = c;
    }
  }
}

}  // namespace pc98
