#include "host/shown_text.h"

#include <vector>

namespace host {

namespace {

// The length of the UTF-8 character at the start of `s`, or 0 when it is
// none (a stray byte, a cut-off or overlong character, a surrogate) or a C1
// control.
std::size_t printable_utf8_length(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  const std::size_t n = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  if (n == 2 && lead == 0xC2 && byte(1) < 0xA0) return 0;  // U+0080-U+009F
  if (n == 3 && lead == 0xE0 && byte(1) < 0xA0) return 0;
  if (n == 3 && lead == 0xED && byte(1) >= 0xA0) return 0;
  if (n == 4 && ((lead == 0xF0 && byte(1) < 0x90) || (lead == 0xF4 && byte(1) >= 0x90))) return 0;
  return n;
}

}  // namespace

std::string shown_text(std::string_view text) {
  // Each piece is a character as it is, or an escape of one byte; a piece
  // counts its characters, so that the quote stays short on the screen.
  struct Piece {
    std::string text;
    std::size_t characters;
  };
  std::vector<Piece> pieces;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size() && characters <= SHOWN_TEXT_CHARACTERS;) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? (c >= 0x20 && c != 0x7F ? 1 : 0) : printable_utf8_length(text.substr(i));
    if (n > 0) {
      pieces.push_back({std::string(text.substr(i, n)), 1});
      i += n;
    } else {
      static constexpr char HEX[] = "0123456789ABCDEF";
      pieces.push_back({std::string{'\\', 'x', HEX[c >> 4], HEX[c & 15]}, 4});
      ++i;
    }
    characters += pieces.back().characters;
  }
  const bool cut = characters > SHOWN_TEXT_CHARACTERS;
  const std::size_t room = cut ? SHOWN_TEXT_CHARACTERS - SHOWN_TEXT_CUT.size() : SHOWN_TEXT_CHARACTERS;
  std::string out;
  std::size_t used = 0;
  for (const Piece& p : pieces) {
    if (used + p.characters > room) break;
    out += p.text;
    used += p.characters;
  }
  if (cut) out += SHOWN_TEXT_CUT;
  return out;
}

std::string shown_path(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.parent_path();
  if (folder.empty() || !path.has_filename()) return shown_text(path.string());
  return shown_text(folder.string()) + (folder == folder.root_path() ? "" : "/") +
         shown_text(path.filename().string());
}

}  // namespace host
