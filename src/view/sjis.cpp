/*
 * Turns the codes of text cells into Unicode and dumps a screen as text. decode_sjis maps one code
 * to one character and append_utf8 adds its bytes to a string; the string conversion and the
 * character dump chain the two, while the attribute dump needs neither.
 */
#include "view/sjis.h"

#include "pc98/sjis.h"
#include "view/sjis_pairs.h"

namespace view {

using namespace pc98;

char32_t decode_sjis(std::uint16_t code) {
  constexpr char32_t REPLACEMENT = 0xFFFD;
  // Has to come before the range test below, which would return 5Ch as a backslash.
  if (code == 0x5C) return 0xA5;
  if (code >= 0x20 && code <= 0x7E) return code;
  if (code >= 0xA1 && code <= 0xDF) return static_cast<char32_t>(0xFF61 + (code - 0xA1));  // half-width katakana
  const int row = sjis_lead_row(code >> 8), trail = code & 0xFF;
  // Row and trail together form the table index, so both are checked before the lookup.
  if (row < 0 || trail < SJIS_FIRST_TRAIL || trail >= SJIS_FIRST_TRAIL + SJIS_TRAILS) return REPLACEMENT;
  const std::uint16_t c = SJIS_PAIRS[row * SJIS_TRAILS + trail - SJIS_FIRST_TRAIL];
  return c == 0 ? REPLACEMENT : c;
}

// Continuation bytes carry six bits each, highest first: U+FF71 becomes EF BD B1.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string utf8_of_sjis(std::string_view sjis) {
  std::string out;
  // next_sjis_code moves at past the code it reads, so the loop has no step of its own.
  for (std::size_t at = 0; at < sjis.size();) append_utf8(out, decode_sjis(next_sjis_code(sjis, at)));
  return out;
}

std::string dump_characters(const pc98::Screen& screen) {
  std::string out;
  for (int cell_y = 0; cell_y < pc98::TEXT_ROWS; ++cell_y) {
    for (int cell_x = 0; cell_x < pc98::TEXT_COLUMNS; ++cell_x) {
      const pc98::TextCell& cell = screen.cell(cell_x, cell_y);
      // A row with full-width characters gives fewer characters than TEXT_COLUMNS, so a position
      // in the line is not a cell column.
      if (cell.part != CellPart::Trail) append_utf8(out, decode_sjis(cell.code));
    }
    out += '\n';
  }
  return out;
}

std::string dump_attributes(const pc98::Screen& screen) {
  std::string out;
  constexpr char HEX[] = "0123456789ABCDEF";
  for (int cell_y = 0; cell_y < pc98::TEXT_ROWS; ++cell_y) {
    for (int cell_x = 0; cell_x < pc98::TEXT_COLUMNS; ++cell_x) {
      const unsigned attr = screen.cell(cell_x, cell_y).attr;
      out += HEX[attr >> 4 & 0xF];
      out += HEX[attr & 0xF];
    }
    out += '\n';
  }
  return out;
}

}  // namespace view
