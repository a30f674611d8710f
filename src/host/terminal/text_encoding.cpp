#include "host/terminal/text_encoding.h"

#include <langinfo.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "host/shown_text.h"
#include "host/typed_characters.h"
#include "pc98/sjis.h"
#include "view/sjis.h"

namespace host::terminal {

namespace {

// Lower case, without the '-' and '_' that spellings differ in.
std::string folded(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == '-' || c == '_') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Unicode to the machine's Shift-JIS, worked out once from the table that
// reads it, in the few programs that need it.
const std::unordered_map<char32_t, std::uint16_t>& shift_jis_codes() {
  static const std::unordered_map<char32_t, std::uint16_t> codes = [] {
    std::unordered_map<char32_t, std::uint16_t> m;
    for (int row = 0; row < pc98::SJIS_LEADS; ++row) {
      for (int trail = pc98::SJIS_FIRST_TRAIL; trail < pc98::SJIS_FIRST_TRAIL + pc98::SJIS_TRAILS; ++trail) {
        const auto code = static_cast<std::uint16_t>(pc98::sjis_lead_byte(row) << 8 | trail);
        const char32_t c = view::decode_sjis(code);
        if (c != 0xFFFD) m.emplace(c, code);
      }
    }
    return m;
  }();
  return codes;
}

// A two-byte Shift-JIS code as EUC-JP: both bytes of its JIS X 0208 row and
// cell with the high bit set; none for the codes beyond JIS X 0208.
bool append_euc_jp(std::string& out, std::uint16_t code) {
  const std::optional<pc98::JisPlace> place = pc98::jis_place(code);
  if (!place) return false;
  out += static_cast<char>(0xA1 + place->row);
  out += static_cast<char>(0xA1 + place->cell);
  return true;
}

}  // namespace

std::string charset_of_locale(std::string_view locale) {
  if (locale.empty() || locale == "C" || locale == "POSIX") return "UTF-8";
  const std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return {};
  const std::string_view charset = locale.substr(dot + 1);
  return std::string(charset.substr(0, charset.find('@')));
}

std::optional<Encoding> encoding_of_charset(std::string_view charset) {
  const std::string name = folded(charset);
  // ASCII is what the C locale is, and the C locale keeps UTF-8.
  if (name == "utf8" || name == "ascii" || name == "usascii" || name == "ansix3.41968") return Encoding::Utf8;
  // The sets that extend JIS X 0208 (JIS X 0213's, Microsoft's, Solaris'
  // PCK) keep its bytes, which are all the drill writes.
  if (name == "eucjp" || name == "ujis" || name == "eucjisx0213" || name == "eucjpms") return Encoding::EucJp;
  if (name == "sjis" || name == "shiftjis" || name == "cp932" || name == "windows31j" || name == "mskanji" ||
      name == "shiftjisx0213" || name == "pck") {
    return Encoding::ShiftJis;
  }
  return std::nullopt;
}

Encoding locale_encoding() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string charset = charset_of_locale(value);
    // Only a name without its character set costs loading the locale; one
    // that is not installed is the C locale.
    if (charset.empty()) {
      charset = std::setlocale(LC_CTYPE, "") != nullptr ? nl_langinfo(CODESET) : "UTF-8";
      std::setlocale(LC_CTYPE, "C");
    }
    if (const std::optional<Encoding> e = encoding_of_charset(charset)) return *e;
    throw std::runtime_error(std::string("the locale (") + variable + "=" + host::shown_text(value) + ") uses " +
                             host::shown_text(charset) +
                             ", which cannot show the drill's Japanese; run it in a UTF-8, EUC-JP or Shift_JIS "
                             "locale, for example LC_ALL=C.UTF-8");
  }
  return Encoding::Utf8;
}

bool append_encoded(std::string& out, char32_t c, Encoding encoding) {
  if (encoding == Encoding::Utf8) {
    view::append_utf8(out, c);
    return true;
  }
  if (c < 0x80 && c != '\\') {
    out += static_cast<char>(c);
    return true;
  }
  const auto& codes = shift_jis_codes();
  const auto found = codes.find(c);
  std::uint16_t code = 0;
  if (found != codes.end()) {
    code = found->second;
  } else if (c == 0xA5) {
    code = 0x5C;  // the yen sign, where both sets keep it
  } else if (c >= 0xFF61 && c <= 0xFF9F) {
    code = static_cast<std::uint16_t>(0xA1 + (c - 0xFF61));  // half-width katakana
  } else {
    return false;
  }
  if (code < 0x100) {
    if (encoding == Encoding::EucJp && code >= 0xA1) out += '\x8E';
    out += static_cast<char>(code);
    return true;
  }
  if (encoding == Encoding::EucJp) return append_euc_jp(out, code);
  out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
  return true;
}

namespace {

constexpr bool is_euc_byte(std::uint8_t b) { return b >= 0xA1 && b <= 0xFE; }
constexpr bool is_half_width_kana_byte(std::uint8_t b) { return b >= 0xA1 && b <= 0xDF; }
constexpr char32_t half_width_kana(std::uint8_t b) { return U'\uFF61' + (b - 0xA1); }

// EUC-JP's row and cell of JIS X 0208 as the Shift-JIS code the machine's
// table reads.
std::uint16_t shift_jis_of_euc(std::uint8_t first, std::uint8_t second) {
  const int row = first - 0xA1, cell = second - 0xA1;
  const int trail = row % 2 == 1 ? 0x9F + cell : 0x40 + cell + (0x40 + cell >= 0x7F ? 1 : 0);
  return static_cast<std::uint16_t>(pc98::sjis_lead_byte(row / 2) << 8 | trail);
}

}  // namespace

std::size_t character_length(std::uint8_t lead, Encoding encoding) {
  if (lead < 0x80) return 1;
  switch (encoding) {
    case Encoding::Utf8: return lead < 0xC0 || lead > 0xF7 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    case Encoding::EucJp: return lead == 0x8F ? 3 : lead == 0x8E || is_euc_byte(lead) ? 2 : 0;
    case Encoding::ShiftJis: return is_half_width_kana_byte(lead) ? 1 : pc98::is_sjis_lead(lead) ? 2 : 0;
  }
  return 0;
}

bool continues_character(std::uint8_t lead, std::uint8_t b, Encoding encoding) {
  switch (encoding) {
    case Encoding::Utf8: return (b & 0xC0) == 0x80;
    case Encoding::EucJp: return lead == 0x8E ? is_half_width_kana_byte(b) : is_euc_byte(b);
    case Encoding::ShiftJis: return pc98::is_sjis_trail(b);
  }
  return false;
}

char32_t decode_character(std::string_view bytes, Encoding encoding) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  if (bytes.size() == 1 && byte(0) < 0x80) return byte(0);
  switch (encoding) {
    case Encoding::Utf8: {
      std::size_t at = 0;
      return next_utf8(bytes, at);
    }
    case Encoding::EucJp:
      if (bytes.size() != 2) return U'\uFFFD';
      if (byte(0) == 0x8E) return half_width_kana(byte(1));
      return view::decode_sjis(shift_jis_of_euc(byte(0), byte(1)));
    case Encoding::ShiftJis:
      if (bytes.size() == 1) return half_width_kana(byte(0));
      return view::decode_sjis(static_cast<std::uint16_t>(byte(0) << 8 | byte(1)));
  }
  return U'\uFFFD';
}

}  // namespace host::terminal
