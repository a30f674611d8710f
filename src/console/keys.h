// The keys the drill knows, as whole KeyCodes (scan code and character), and
// the blocking key reads built on the keyboard BIOS.
#pragma once

#include <array>
#include <cstdint>

#include "pc98/keyboard.h"
#include "pc98/keycode.h"
#include "pc98/machine.h"

namespace console {

using pc98::KeyCode;

using pc98::KEY_BACKSPACE;
using pc98::KEY_ENTER;
inline constexpr KeyCode KEY_F1 = 0x6200;
inline constexpr KeyCode KEY_Y = 0x1559;
inline constexpr KeyCode KEY_SMALL_Y = 0x1579;
inline constexpr KeyCode KEY_N = 0x2E4E;
inline constexpr KeyCode KEY_SMALL_N = 0x2E6E;

// Main-row digits 0-9, then numeric-pad digits 0-9, each by its digit.
inline constexpr std::array<KeyCode, 10> KEY_MAIN_DIGITS = {0x0A30, 0x0131, 0x0232, 0x0333, 0x0434,
                                                            0x0535, 0x0636, 0x0737, 0x0838, 0x0939};
inline constexpr std::array<KeyCode, 10> KEY_PAD_DIGITS = {0x4E30, 0x4A31, 0x4B32, 0x4C33, 0x4634,
                                                           0x4735, 0x4836, 0x4237, 0x4338, 0x4439};

constexpr bool is_digit_key(KeyCode k) {
  for (int d = 0; d < 10; ++d) {
    if (k == KEY_MAIN_DIGITS[static_cast<std::size_t>(d)] || k == KEY_PAD_DIGITS[static_cast<std::size_t>(d)]) {
      return true;
    }
  }
  return false;
}

KeyCode read_key(pc98::Machine& m);

inline constexpr std::int16_t ANSWER_YES = 0;
inline constexpr std::int16_t ANSWER_NO = 1;
// Waits for Y or y (ANSWER_YES) or N or n (ANSWER_NO), ringing the bell at any other key.
std::int16_t ask_yes_no(pc98::Machine& m);

}  // namespace console
