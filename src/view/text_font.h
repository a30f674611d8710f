// The text layer's font, generated at build time from the Shinonome bitmap
// fonts: 8 x 16 half-width characters by their JIS X 0201 byte and 16 x 16
// full-width characters by their JIS X 0208 row and column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace view::text_font {

struct HalfWidthGlyph {
  bool present;
  std::array<std::uint8_t, 16> rows;  // bit 7 is the leftmost pixel
};
struct FullWidthGlyph {
  bool present;
  std::array<std::uint16_t, 16> rows;  // bit 15 is the leftmost pixel
};

using HalfWidthTable = std::array<HalfWidthGlyph, 256>;
// 94 rows of 94 characters, from JIS 2121h.
using FullWidthTable = std::array<FullWidthGlyph, 94 * 94>;

// The FULL_WIDTH index (row * 94 + column, both from 0) of a two-byte
// Shift-JIS code; nothing for a code outside JIS X 0208's rows.
constexpr std::optional<std::size_t> full_width_index(std::uint16_t code) {
  int lead = code >> 8;
  const int trail = code & 0xFF;
  if (lead >= 0xE0 && lead <= 0xEF) {
    lead -= 0x40;
  } else if (lead < 0x81 || lead > 0x9F) {
    return std::nullopt;
  }
  if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return std::nullopt;
  int row = (lead - 0x81) * 2;
  int column;
  if (trail >= 0x9F) {
    row += 1;
    column = trail - 0x9F;
  } else {
    column = trail - (trail > 0x7F ? 0x41 : 0x40);
  }
  return static_cast<std::size_t>(row * 94 + column);
}

extern const HalfWidthTable HALF_WIDTH;
extern const FullWidthTable FULL_WIDTH;

}  // namespace view::text_font
