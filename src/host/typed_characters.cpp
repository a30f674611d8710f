/*
 * Decodes UTF-8 text and maps each character to one key code for the machine.
 */
#include "host/typed_characters.h"

#include "pc98/keyboard.h"

namespace host {

pc98::KeyCode key_of_character(char32_t c) {
  // Narrowed before the range test, so that what narrows to ASCII gets its key.
  c = narrow_form(c);
  if (c >= 0x80) return KEY_OTHER_CHARACTER;
  const pc98::KeyCode k = pc98::key_for_ascii(static_cast<char>(c));
  return k != 0 ? k : pc98::KEY_UNKNOWN;
}

std::vector<pc98::KeyCode> keys_of_text(std::string_view utf8) {
  std::vector<pc98::KeyCode> keys;
  for (std::size_t at = 0; at < utf8.size();) keys.push_back(key_of_character(next_utf8(utf8, at)));
  return keys;
}

char32_t next_utf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at++);
  if (lead < 0x80) return lead;
  const std::size_t n = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
  if (n == 0 || at + n > text.size()) return 0xFFFD;
  // For E3 81 82, n is 2, the mask 0x0F leaves 3, and the loop gives U+3042.
  char32_t c = lead & (0x3F >> n);
  for (std::size_t i = 0; i < n; ++i) {
    // The offending byte stays unread and starts the next character.
    if ((byte(at) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (byte(at++) & 0x3F);
  }
  return c;
}

}  // namespace host
