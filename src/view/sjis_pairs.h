// The table of Shift-JIS pairs, made at build time: row by lead byte
// (81h-9Fh, then E0h-FCh), column by trail byte (40h-FCh), each the Unicode
// character of the pair or 0 for none.
#pragma once

#include <cstdint>

namespace view {

inline constexpr int SJIS_LEADS = (0x9F - 0x81 + 1) + (0xFC - 0xE0 + 1);
inline constexpr int SJIS_FIRST_TRAIL = 0x40;
inline constexpr int SJIS_TRAILS = 0xFC - SJIS_FIRST_TRAIL + 1;

// The lead byte of row `row`, and the row of a lead byte (-1 if it is none).
constexpr int sjis_lead_byte(int row) { return row <= 0x9F - 0x81 ? 0x81 + row : 0xE0 + row - (0x9F - 0x81 + 1); }
constexpr int sjis_lead_row(int lead) {
  if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
  if (lead >= 0xE0 && lead <= 0xFC) return lead - 0xE0 + (0x9F - 0x81 + 1);
  return -1;
}

extern const std::uint16_t SJIS_PAIRS[SJIS_LEADS * SJIS_TRAILS];

}  // namespace view
