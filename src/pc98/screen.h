// The PC-9801's two display layers as plain data: an 80 x 25 text layer of
// Shift-JIS cells with attribute bytes, in front of a 640 x 400 graphics layer
// of colour indices 0-7. Front ends read this and nothing else.
#pragma once

#include <array>
#include <cstdint>

namespace pc98 {

inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS = 25;
// The screen's size, and so its shape (16:10), which the page's build writes
// into page.js.
inline constexpr int GRAPHICS_WIDTH = 640;
inline constexpr int GRAPHICS_HEIGHT = 400;
inline constexpr int CELL_WIDTH = 8;
inline constexpr int CELL_HEIGHT = 16;

// Attribute byte bits, as the machine's text attribute memory holds them.
inline constexpr std::uint8_t ATTR_SHOWN = 0x01;
inline constexpr std::uint8_t ATTR_BLINK = 0x02;
inline constexpr std::uint8_t ATTR_REVERSE = 0x04;
inline constexpr std::uint8_t ATTR_UNDERLINE = 0x08;
inline constexpr std::uint8_t ATTR_VLINE = 0x10;
inline constexpr std::uint8_t ATTR_BLUE = 0x20;
inline constexpr std::uint8_t ATTR_RED = 0x40;
inline constexpr std::uint8_t ATTR_GREEN = 0x80;
// What a cleared cell holds: a space in plain white.
inline constexpr std::uint8_t ATTR_WHITE = 0xE1;

// The colour index 0-7 (black, blue, green, cyan, red, magenta, yellow, white)
// that an attribute byte's colour bits stand for.
constexpr int attribute_colour(std::uint8_t attr) {
  return ((attr & ATTR_BLUE) ? 1 : 0) | ((attr & ATTR_GREEN) ? 2 : 0) | ((attr & ATTR_RED) ? 4 : 0);
}
// The shown attribute byte of a plain colour index 0-7.
constexpr std::uint8_t colour_attribute(int colour) {
  return static_cast<std::uint8_t>(ATTR_SHOWN | ((colour & 1) ? ATTR_BLUE : 0) | ((colour & 2) ? ATTR_GREEN : 0) |
                                   ((colour & 4) ? ATTR_RED : 0));
}

// Shown in a cell for bytes that form no character (a stray trail byte, a
// lead byte without a trail). It is no Shift-JIS code, so no font has it.
inline constexpr std::uint16_t REPLACEMENT_CODE = 0xFFFF;

// How a cell takes part in a character. A full-width character covers two
// cells, both holding its whole two-byte code: Lead on the left, Trail on the
// right. Everything else, NEC's half-width two-byte codes included, is Single.
enum class CellPart : std::uint8_t { Single, Lead, Trail };

struct TextCell {
  std::uint16_t code = 0x20;  // single byte, or lead byte << 8 | trail byte
  std::uint8_t attr = ATTR_WHITE;
  CellPart part = CellPart::Single;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// True for Shift-JIS codes of two bytes that NEC's font shows half-width.
constexpr bool is_nec_half_width(std::uint16_t code) { return code >= 0x8540 && code <= 0x869E; }

struct Screen {
  std::array<TextCell, TEXT_COLUMNS * TEXT_ROWS> cells{};
  std::array<std::uint8_t, GRAPHICS_WIDTH * GRAPHICS_HEIGHT> pixels{};
  // The cursor's cell, counted from 0 as the hardware counts (the text
  // positions the drill passes, column 1-80 and row 1-25, count from 1).
  int cursor_cell_x = 0;
  int cursor_cell_y = 0;
  bool cursor_visible = true;
  // Where the program last set the text position, counted from 0: the start
  // of the text it placed last, which the cursor has since moved past. A
  // display that cannot hide the cursor rests it here, where the pupil types
  // (the answer field's next digit), rather than after the field's blanks.
  int text_position_cell_x = 0;
  int text_position_cell_y = 0;
  bool function_keys_shown = true;
  int text_lines = 25;
  bool text_display = true;
  bool graphics_display = false;

  TextCell& cell(int cell_x, int cell_y) { return cells[static_cast<std::size_t>(cell_y * TEXT_COLUMNS + cell_x)]; }
  const TextCell& cell(int cell_x, int cell_y) const {
    return cells[static_cast<std::size_t>(cell_y * TEXT_COLUMNS + cell_x)];
  }
  std::uint8_t& pixel(int x, int y) { return pixels[static_cast<std::size_t>(y * GRAPHICS_WIDTH + x)]; }
  std::uint8_t pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * GRAPHICS_WIDTH + x)]; }

  void clear_text() { cells.fill(TextCell{}); }
  void clear_graphics() { pixels.fill(0); }
};

}  // namespace pc98
