#include "pc98/sjis.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/iconv.h"

namespace {

TEST(Sjis, LeadBytesAreTheTwoRangesAndCountAsRowsInOrder) {
  struct Row {
    int byte, row;
  };
  for (const Row r : {Row{0x40, -1}, Row{0x80, -1}, Row{0x81, 0}, Row{0x9F, 30}, Row{0xA0, -1}, Row{0xDF, -1},
                      Row{0xE0, 31}, Row{0xFC, 59}, Row{0xFD, -1}, Row{0xFF, -1}}) {
    EXPECT_EQ(pc98::sjis_lead_row(r.byte), r.row) << std::hex << r.byte;
    EXPECT_EQ(pc98::is_sjis_lead(static_cast<std::uint8_t>(r.byte)), r.row >= 0) << std::hex << r.byte;
    if (r.row >= 0) {
      EXPECT_EQ(pc98::sjis_lead_byte(r.row), r.byte);
    }
  }
}

// The JIS X 0208 place iconv gives a Shift-JIS code, by way of EUC-JP (whose
// two bytes are the row and the cell from A1h); nothing where it gives none.
std::optional<pc98::JisPlace> iconv_place(std::uint16_t code) {
  const char sjis[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  const std::optional<std::string> euc = test::iconv_convert("EUC-JP", "SHIFT_JIS", {sjis, 2});
  if (!euc || euc->size() != 2) return std::nullopt;
  const auto row = static_cast<unsigned char>((*euc)[0]), cell = static_cast<unsigned char>((*euc)[1]);
  if (row < 0xA1 || cell < 0xA1) return std::nullopt;
  return pc98::JisPlace{row - 0xA1, cell - 0xA1};
}

TEST(Sjis, EveryCodeStandsInJisX0208WhereIconvPutsIt) {
  int compared = 0;
  // Lead bytes up to EFh: JIS X 0208's 94 rows; F0h on are the user's own.
  for (int lead = 0x81; lead <= 0xEF; ++lead) {
    if (!pc98::is_sjis_lead(static_cast<std::uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      if (const std::optional<pc98::JisPlace> expected = iconv_place(code)) {
        EXPECT_EQ(pc98::jis_place(code), expected) << std::hex << code;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 6000);  // iconv knows JIS X 0208's characters
}

TEST(Sjis, CodesOutsideJisX0208HaveNoPlace) {
  for (const int code : {0x0041, 0x00B1, 0x817F, 0x813F, 0x81FD, 0xA040, 0xF040, 0xFC4B, 0xFFFF}) {
    EXPECT_EQ(pc98::jis_place(static_cast<std::uint16_t>(code)), std::nullopt) << std::hex << code;
  }
}

TEST(Sjis, BytesAreReadAsTheCodesTheyMake) {
  struct Row {
    std::string bytes;
    std::vector<std::uint16_t> codes;
  };
  for (const Row& r : {Row{"A\x82\xa0z", {0x41, 0x82A0, 0x7A}}, Row{"\xb1\xe0\x40", {0xB1, 0xE040}},
                       Row{"\xa0\xfd", {0xA0, 0xFD}}, Row{"a\x93", {0x61, 0x93}}}) {
    std::vector<std::uint16_t> codes;
    for (std::size_t at = 0; at < r.bytes.size();) codes.push_back(pc98::next_sjis_code(r.bytes, at));
    EXPECT_EQ(codes, r.codes) << r.bytes;
  }
}

}  // namespace
