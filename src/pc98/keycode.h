// Key values as the PC-9801 keyboard BIOS delivers them: the scan code in the
// high byte, the character in the low byte. Front ends build them from this
// one table of scan codes so that every host agrees on what a key is.
#pragma once

#include <cstdint>

namespace pc98 {

using KeyCode = std::uint16_t;

constexpr KeyCode make_key(std::uint8_t scan, std::uint8_t character) {
  return static_cast<KeyCode>((scan << 8) | character);
}
constexpr std::uint8_t key_scan(KeyCode k) { return static_cast<std::uint8_t>(k >> 8); }
constexpr std::uint8_t key_char(KeyCode k) { return static_cast<std::uint8_t>(k & 0xFF); }

namespace scan {
inline constexpr std::uint8_t ESC = 0x00;
// Main-row digits 1-9 are 01h-09h and 0 is 0Ah.
constexpr std::uint8_t main_digit(int digit) { return static_cast<std::uint8_t>(digit == 0 ? 0x0A : digit); }
inline constexpr std::uint8_t MINUS = 0x0B;
inline constexpr std::uint8_t CARET = 0x0C;
inline constexpr std::uint8_t YEN = 0x0D;
inline constexpr std::uint8_t BACKSPACE = 0x0E;
inline constexpr std::uint8_t TAB = 0x0F;
inline constexpr std::uint8_t Q = 0x10, W = 0x11, E = 0x12, R = 0x13, T = 0x14, Y = 0x15, U = 0x16, I = 0x17,
                              O = 0x18, P = 0x19;
inline constexpr std::uint8_t AT = 0x1A;
inline constexpr std::uint8_t LEFT_BRACKET = 0x1B;
inline constexpr std::uint8_t ENTER = 0x1C;
inline constexpr std::uint8_t A = 0x1D, S = 0x1E, D = 0x1F, F = 0x20, G = 0x21, H = 0x22, J = 0x23, K = 0x24,
                              L = 0x25;
inline constexpr std::uint8_t SEMICOLON = 0x26;
inline constexpr std::uint8_t COLON = 0x27;
inline constexpr std::uint8_t RIGHT_BRACKET = 0x28;
inline constexpr std::uint8_t Z = 0x29, X = 0x2A, C = 0x2B, V = 0x2C, B = 0x2D, N = 0x2E, M = 0x2F;
inline constexpr std::uint8_t COMMA = 0x30;
inline constexpr std::uint8_t PERIOD = 0x31;
inline constexpr std::uint8_t SLASH = 0x32;
inline constexpr std::uint8_t UNDERSCORE = 0x33;
inline constexpr std::uint8_t SPACE = 0x34;
inline constexpr std::uint8_t ROLL_UP = 0x36;
inline constexpr std::uint8_t ROLL_DOWN = 0x37;
inline constexpr std::uint8_t INSERT = 0x38;
inline constexpr std::uint8_t DELETE = 0x39;
inline constexpr std::uint8_t UP = 0x3A;
inline constexpr std::uint8_t LEFT = 0x3B;
inline constexpr std::uint8_t RIGHT = 0x3C;
inline constexpr std::uint8_t DOWN = 0x3D;
inline constexpr std::uint8_t HOME = 0x3E;
inline constexpr std::uint8_t HELP = 0x3F;
inline constexpr std::uint8_t PAD_MINUS = 0x40;
inline constexpr std::uint8_t PAD_SLASH = 0x41;
inline constexpr std::uint8_t PAD_ASTERISK = 0x45;
inline constexpr std::uint8_t PAD_PLUS = 0x49;
inline constexpr std::uint8_t PAD_EQUALS = 0x4D;
inline constexpr std::uint8_t PAD_COMMA = 0x4F;
inline constexpr std::uint8_t PAD_PERIOD = 0x50;
// The numeric pad's digits, laid out as on the keyboard: 7 8 9 at 42h-44h,
// 4 5 6 at 46h-48h, 1 2 3 at 4Ah-4Ch and 0 at 4Eh.
constexpr std::uint8_t pad_digit(int digit) {
  constexpr std::uint8_t codes[10] = {0x4E, 0x4A, 0x4B, 0x4C, 0x46, 0x47, 0x48, 0x42, 0x43, 0x44};
  return codes[digit];
}
// The pad's own Enter key sends the same scan code as the main one.
inline constexpr std::uint8_t PAD_ENTER = ENTER;
// F1-F10 are 62h-6Bh.
constexpr std::uint8_t function_key(int n) { return static_cast<std::uint8_t>(0x61 + n); }
inline constexpr std::uint8_t SHIFT = 0x70;
inline constexpr std::uint8_t CAPS = 0x71;
inline constexpr std::uint8_t KANA = 0x72;
inline constexpr std::uint8_t GRPH = 0x73;
inline constexpr std::uint8_t CTRL = 0x74;

// Scan code of a letter 'a'-'z' or 'A'-'Z'; ESC for anything else.
constexpr std::uint8_t letter(char c) {
  constexpr std::uint8_t codes[26] = {A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z};
  if (c >= 'a' && c <= 'z') return codes[c - 'a'];
  if (c >= 'A' && c <= 'Z') return codes[c - 'A'];
  return ESC;
}
}  // namespace scan

// The KeyCode of the main keyboard key that types an ASCII character (in the
// shift state that gives it), or 0 when no key of the table types it.
KeyCode key_for_ascii(char c);

}  // namespace pc98
