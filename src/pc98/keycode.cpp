/*
 * Digits and letters get their scan code by rule, everything else by a search of a small table;
 * the low byte is the character passed in.
 */
#include "pc98/keycode.h"

namespace pc98 {

KeyCode key_for_ascii(char c) {
  if (c >= '1' && c <= '9') return make_key(scan::main_digit(c - '0'), static_cast<std::uint8_t>(c));
  if (c == '0') return make_key(scan::main_digit(0), '0');
  // Both cases share a scan code: 'a' gives 1D61h, 'A' 1D41h.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return make_key(scan::letter(c), static_cast<std::uint8_t>(c));
  // The rest of the JIS layout of the PC-9801 keyboard, unshifted and shifted.
  struct Pair {
    // '\0' marks a shift state without an entry here.
    char plain, shifted;
    std::uint8_t scan;
  };
  static constexpr Pair pairs[] = {
      {'\0', '!', 0x01}, {'\0', '"', 0x02}, {'\0', '#', 0x03}, {'\0', '$', 0x04}, {'\0', '%', 0x05},
      {'\0', '&', 0x06}, {'\0', '\'', 0x07}, {'\0', '(', 0x08}, {'\0', ')', 0x09},
      {'-', '=', scan::MINUS}, {'^', '~', scan::CARET}, {'\\', '|', scan::YEN}, {'@', '`', scan::AT},
      {'[', '{', scan::LEFT_BRACKET}, {';', '+', scan::SEMICOLON}, {':', '*', scan::COLON},
      {']', '}', scan::RIGHT_BRACKET}, {',', '<', scan::COMMA}, {'.', '>', scan::PERIOD},
      {'/', '?', scan::SLASH}, {'\0', '_', scan::UNDERSCORE}, {' ', '\0', scan::SPACE},
      {'\b', '\0', scan::BACKSPACE}, {'\t', '\0', scan::TAB}, {'\r', '\0', scan::ENTER}, {'\x1b', '\0', scan::ESC},
  };
  for (const Pair& p : pairs) {
    // Without the '\0' test, NUL would match the first row and return 0100h.
    if (c != '\0' && (c == p.plain || c == p.shifted)) return make_key(p.scan, static_cast<std::uint8_t>(c));
  }
  // No clash with Esc, whose scan code is 0 but whose key is 001Bh.
  return 0;
}

}  // namespace pc98
