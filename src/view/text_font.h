// The text layer's font, generated at build time from the Shinonome bitmap
// fonts: 8 x 16 half-width characters by their JIS X 0201 byte and 16 x 16
// full-width characters by their JIS X 0208 row and column.
#pragma once

#include <array>
#include <cstdint>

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

extern const HalfWidthTable HALF_WIDTH;
extern const FullWidthTable FULL_WIDTH;

}  // namespace view::text_font
