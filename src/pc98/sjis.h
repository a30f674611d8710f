// Shift-JIS as the machine reads it: the bytes that lead a two-byte code and
// the bytes that may follow one, the lead bytes counted as rows (81h-9Fh,
// then E0h-FCh), and where a two-byte code stands in JIS X 0208. Everything
// that takes Shift-JIS apart (the console, the decoder's table, the fonts, the
// terminal's EUC-JP) counts it here, and every Japanese text is an SjisText.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace pc98 {

inline constexpr int SJIS_LOW_LEADS = 0x9F - 0x81 + 1;
inline constexpr int SJIS_LEADS = SJIS_LOW_LEADS + (0xFC - 0xE0 + 1);
inline constexpr int SJIS_FIRST_TRAIL = 0x40;
inline constexpr int SJIS_TRAILS = 0xFC - SJIS_FIRST_TRAIL + 1;

// The row of a lead byte, from 0; -1 for a byte that leads nothing.
constexpr int sjis_lead_row(int lead) {
  if (lead >= 0x81 && lead <= 0x9F) return lead - 0x81;
  if (lead >= 0xE0 && lead <= 0xFC) return lead - 0xE0 + SJIS_LOW_LEADS;
  return -1;
}
// The lead byte of row `row`.
constexpr int sjis_lead_byte(int row) { return row < SJIS_LOW_LEADS ? 0x81 + row : 0xE0 + row - SJIS_LOW_LEADS; }

constexpr bool is_sjis_lead(std::uint8_t b) { return sjis_lead_row(b) >= 0; }
constexpr bool is_sjis_trail(std::uint8_t b) { return b >= SJIS_FIRST_TRAIL && b <= 0xFC && b != 0x7F; }

// A character's place in JIS X 0208: 94 rows of 94 cells, both from 0.
struct JisPlace {
  int row, cell;
  friend bool operator==(const JisPlace&, const JisPlace&) = default;
};
inline constexpr int JIS_ROWS = 94;
inline constexpr int JIS_ROW_CELLS = 94;

// Where a two-byte code stands in JIS X 0208; nothing for a code outside
// its rows (lead bytes F0h on) or not a two-byte code at all. Each lead byte
// holds two rows: trails 40h-9Eh (without 7Fh) the first, 9Fh-FCh the second.
constexpr std::optional<JisPlace> jis_place(std::uint16_t code) {
  const int lead_row = sjis_lead_row(code >> 8), trail = code & 0xFF;
  if (lead_row < 0 || !is_sjis_trail(static_cast<std::uint8_t>(trail))) return std::nullopt;
  const JisPlace place = trail >= 0x9F ? JisPlace{lead_row * 2 + 1, trail - 0x9F}
                                       : JisPlace{lead_row * 2, trail - (trail > 0x7F ? 0x41 : 0x40)};
  if (place.row >= JIS_ROWS) return std::nullopt;
  return place;
}

// A Japanese text as the machine is given it, in Shift-JIS bytes, with the
// same text readable beside it. Every one is kept so and listed where a test
// decodes it with iconv and compares the two, so a wrong byte cannot hide.
struct SjisText {
  std::string_view sjis;
  std::string_view text;
};

// The code of the character that starts at `at` in Shift-JIS bytes, which
// `at` is moved past: a lead byte and its trail as one two-byte code, any
// other byte (a lead byte at the very end too) as itself.
constexpr std::uint16_t next_sjis_code(std::string_view bytes, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(bytes[at++]);
  if (!is_sjis_lead(lead) || at == bytes.size()) return lead;
  return static_cast<std::uint16_t>(lead << 8 | static_cast<std::uint8_t>(bytes[at++]));
}

}  // namespace pc98
