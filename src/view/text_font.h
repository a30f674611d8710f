// The text layer's font, generated at build time from the Shinonome bitmap
// fonts: 8 x 16 half-width characters by their JIS X 0201 byte and 16 x 16
// full-width characters by their JIS X 0208 row and column.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc98/sjis.h"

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
using FullWidthTable = std::array<FullWidthGlyph, pc98::JIS_ROWS * pc98::JIS_ROW_CELLS>;

// The FULL_WIDTH index (row * 94 + column, both from 0) of a two-byte
// Shift-JIS code; nothing for a code outside JIS X 0208's rows.
constexpr std::optional<std::size_t> full_width_index(std::uint16_t code) {
  const std::optional<pc98::JisPlace> place = pc98::jis_place(code);
  if (!place) return std::nullopt;
  return static_cast<std::size_t>(place->row * pc98::JIS_ROW_CELLS + place->cell);
}

extern const HalfWidthTable HALF_WIDTH;
extern const FullWidthTable FULL_WIDTH;

}  // namespace view::text_font
