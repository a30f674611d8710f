/*
 * Builds the picture in two passes over one frame: the graphics layer overwrites the pixels, then
 * each text cell is drawn on top, setting only its lit pixels. The blink phase comes from the time
 * passed in, and no state is kept between calls. A front end can therefore use has_blinking_text
 * to learn whether an unchanged screen needs drawing again, and ms_to_blink_change to learn when.
 */
#include "view/compositor.h"

#include <algorithm>
#include <optional>

#include "view/text_font.h"

namespace view {

using namespace pc98;

namespace {

// What shows for a character the font lacks: an outlined box, so that a wrong
// byte is seen as wrong rather than as some other character.
constexpr std::array<std::uint8_t, 16> HALF_WIDTH_BOX = {0,    0,    0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                                         0x42, 0x42, 0x42, 0x42, 0x42, 0x7E, 0,    0};
constexpr std::array<std::uint16_t, 16> FULL_WIDTH_BOX = {0,      0,      0x7FFE, 0x4002, 0x4002, 0x4002,
                                                          0x4002, 0x4002, 0x4002, 0x4002, 0x4002, 0x4002,
                                                          0x4002, 0x7FFE, 0,      0};

// The font's pixel rows of one cell, eight pixels each, bit 7 leftmost.
std::array<std::uint8_t, 16> cell_rows(const pc98::TextCell& cell) {
  std::array<std::uint8_t, 16> rows{};
  if (cell.part == CellPart::Single) {
    // Codes from 0x100 up lie outside the half-width table, so they get the box without a lookup.
    const text_font::HalfWidthGlyph* g = cell.code < 0x100 ? &text_font::HALF_WIDTH[cell.code] : nullptr;
    return g != nullptr && g->present ? g->rows : HALF_WIDTH_BOX;
  }
  const std::optional<std::size_t> index = text_font::full_width_index(cell.code);
  const std::array<std::uint16_t, 16>& wide =
      index && text_font::FULL_WIDTH[*index].present ? text_font::FULL_WIDTH[*index].rows : FULL_WIDTH_BOX;
  // A full-width character takes two cells, each drawing its own half of the 16-pixel rows: the
  // box's 0x7FFE gives 0x7F in the lead cell and 0xFE in the other.
  const int shift = cell.part == CellPart::Lead ? 8 : 0;
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = static_cast<std::uint8_t>(wide[y] >> shift);
  return rows;
}

// With a cycle of 1700 ms and 1275 of them shown, time 3000 is at phase 1300, which is dark.
bool blink_shown(std::uint64_t time_ms) { return time_ms % BLINK_CYCLE_MS < BLINK_SHOWN_MS; }

void compose_cell(const pc98::TextCell& cell, bool cursor_here, bool blink_on, int cell_x, int cell_y,
                  PixelFrame& frame) {
  // A cell whose character is hidden (the attribute's shown bit clear, or
  // blinking text in its dark phase) shows the graphics, unless the cursor
  // stands on it.
  const bool hidden = (cell.attr & ATTR_SHOWN) == 0 || ((cell.attr & ATTR_BLINK) != 0 && !blink_on);
  if (hidden && !cursor_here) return;
  std::array<std::uint8_t, 16> rows{};
  if (!hidden) {
    rows = cell_rows(cell);
    // The lines go into the rows before the inversion below, so reverse video turns them dark
    // along with the glyph. The underline is the cell's bottom row, the vertical line its leftmost
    // column.
    if (cell.attr & ATTR_UNDERLINE) rows[15] = 0xFF;
    if (cell.attr & ATTR_VLINE) {
      for (auto& r : rows) r = static_cast<std::uint8_t>(r | 0x80);
    }
  }
  // Reverse and cursor cancel out: the cursor inverts a plain cell and shows a reversed one plain.
  // Over a hidden cell without reverse, the blank rows become a solid block.
  const std::uint8_t invert = ((cell.attr & ATTR_REVERSE) != 0) != cursor_here ? 0xFF : 0x00;
  // The mark sits above the 24 colour bits, so white text is stored as 0x01FFFFFF while white
  // graphics stay 0x00FFFFFF.
  const std::uint32_t colour = PALETTE[static_cast<std::size_t>(attribute_colour(cell.attr))] | FROM_TEXT;
  for (int y = 0; y < pc98::CELL_HEIGHT; ++y) {
    const auto bits = static_cast<std::uint8_t>(rows[static_cast<std::size_t>(y)] ^ invert);
    if (bits == 0) continue;
    std::uint32_t* out =
        frame.data() + (cell_y * pc98::CELL_HEIGHT + y) * pc98::GRAPHICS_WIDTH + cell_x * pc98::CELL_WIDTH;
    for (int x = 0; x < pc98::CELL_WIDTH; ++x) {
      // Clear bits write nothing, which is what lets the graphics show through between the
      // strokes.
      if (bits & (0x80 >> x)) out[x] = colour;
    }
  }
}

}  // namespace

// The graphics pass has to come first, since it overwrites pixels that the text pass then draws
// over.
void compose_pixels(const pc98::Screen& screen, std::uint64_t time_ms, PixelFrame& frame) {
  std::uint32_t* out = frame.data();
  if (screen.graphics_display) {
    // The mask keeps the index within the eight palette entries.
    for (std::size_t i = 0; i < screen.pixels.size(); ++i) out[i] = PALETTE[screen.pixels[i] & 7];
  } else {
    std::fill(out, out + screen.pixels.size(), PALETTE[0]);
  }
  if (!screen.text_display) return;
  // Taken once, so that all blinking cells of a frame are in the same phase.
  const bool blink_on = blink_shown(time_ms);
  for (int cell_y = 0; cell_y < pc98::TEXT_ROWS; ++cell_y) {
    for (int cell_x = 0; cell_x < pc98::TEXT_COLUMNS; ++cell_x) {
      const bool cursor_here =
          screen.cursor_visible && cell_x == screen.cursor_cell_x && cell_y == screen.cursor_cell_y;
      compose_cell(screen.cell(cell_x, cell_y), cursor_here, blink_on, cell_x, cell_y, frame);
    }
  }
}

bool has_blinking_text(const pc98::Screen& screen) {
  if (!screen.text_display) return false;
  for (const pc98::TextCell& c : screen.cells) {
    // Both bits are needed: a blinking cell with its shown bit clear stays hidden in either phase
    // and changes nothing.
    if ((c.attr & (ATTR_SHOWN | ATTR_BLINK)) == (ATTR_SHOWN | ATTR_BLINK)) return true;
  }
  return false;
}

// The result is never 0, so a timer set from it always moves forward: phase 1000 gives 275, phase
// 1275, where the dark part begins, gives 425, and phase 0 gives 1275.
std::uint64_t ms_to_blink_change(std::uint64_t time_ms) {
  const std::uint64_t phase = time_ms % BLINK_CYCLE_MS;
  return phase < BLINK_SHOWN_MS ? BLINK_SHOWN_MS - phase : BLINK_CYCLE_MS - phase;
}

}  // namespace view
