#include "view/sjis.h"

#include <iconv.h>

#include <cstdio>

namespace view {

using namespace pc98;

namespace {
constexpr char32_t REPLACEMENT = 0xFFFD;
constexpr char32_t NOT_YET = 0xFFFFFFFF;
}  // namespace

SjisDecoder::SjisDecoder() : iconv_(iconv_open("UTF-32LE", "CP932")), cache_(0x10000, NOT_YET) {}

SjisDecoder::~SjisDecoder() {
  if (iconv_ != reinterpret_cast<void*>(-1)) iconv_close(static_cast<iconv_t>(iconv_));
}

char32_t SjisDecoder::decode(std::uint16_t code) {
  if (code == 0x5C) return 0xA5;
  if (code >= 0x20 && code <= 0x7E) return code;
  if (code >= 0xA1 && code <= 0xDF) return static_cast<char32_t>(0xFF61 + (code - 0xA1));  // half-width katakana
  if (code < 0x100 || code == REPLACEMENT_CODE) return REPLACEMENT;
  char32_t& cached = cache_[code];
  if (cached == NOT_YET) cached = decode_pair(code);
  return cached;
}

char32_t SjisDecoder::decode_pair(std::uint16_t code) {
  if (iconv_ == reinterpret_cast<void*>(-1)) return REPLACEMENT;
  char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
  unsigned char out[8] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  std::size_t in_left = sizeof in;
  std::size_t out_left = sizeof out;
  iconv(static_cast<iconv_t>(iconv_), nullptr, nullptr, nullptr, nullptr);
  if (iconv(static_cast<iconv_t>(iconv_), &inp, &in_left, &outp, &out_left) == static_cast<std::size_t>(-1) ||
      out_left != sizeof out - 4) {
    return REPLACEMENT;
  }
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 | out[3] << 24);
}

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

std::string dump_characters(const pc98::Screen& screen) {
  SjisDecoder decoder;
  std::string out;
  for (int row = 0; row < pc98::TEXT_ROWS; ++row) {
    for (int column = 0; column < pc98::TEXT_COLUMNS; ++column) {
      const pc98::TextCell& cell = screen.cell(column, row);
      if (cell.part != CellPart::Trail) append_utf8(out, decoder.decode(cell.code));
    }
    out += '\n';
  }
  return out;
}

std::string dump_attributes(const pc98::Screen& screen) {
  std::string out;
  char hex[3];
  for (int row = 0; row < pc98::TEXT_ROWS; ++row) {
    for (int column = 0; column < pc98::TEXT_COLUMNS; ++column) {
      std::snprintf(hex, sizeof hex, "%02X", screen.cell(column, row).attr);
      out += hex;
    }
    out += '\n';
  }
  return out;
}

}  // namespace view
