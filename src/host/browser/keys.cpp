#include "host/browser/keys.h"

#include <array>
#include <cstddef>

#include "host/key_places.h"
#include "host/typed_characters.h"
#include "pc98/keyboard.h"

namespace host::browser {

namespace {

namespace scan = pc98::scan;

// Shift, Ctrl and the like reach the machine's keyboard BIOS only together
// with another key.
constexpr std::array<std::string_view, 14> MODIFIER_CODES = {
    "ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft",    "AltRight", "MetaLeft",
    "MetaRight", "OSLeft",     "OSRight",    "CapsLock",     "NumLock",    "ScrollLock", "Fn"};

// The digit of "Digit0"-"Digit9" or "Numpad0"-"Numpad9" after the prefix.
std::optional<int> digit_after(std::string_view code, std::string_view prefix) {
  if (code.size() != prefix.size() + 1 || code.substr(0, prefix.size()) != prefix) return std::nullopt;
  const char d = code.back();
  if (d < '0' || d > '9') return std::nullopt;
  return d - '0';
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The ASCII character of a key that is one full-width form (an input method's
// in full-width mode, an on-screen keyboard's); nothing for any other key.
std::optional<char> narrowed(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::size_t at = 0;
  const char32_t c = host::next_utf8(key, at);
  if (at != key.size() || host::narrow_form(c) == c) return std::nullopt;
  return static_cast<char>(host::narrow_form(c));
}

}  // namespace

std::optional<pc98::KeyCode> key_code(std::string_view code, std::string_view key, Modifiers modifiers) {
  for (std::string_view m : MODIFIER_CODES) {
    if (code == m) return std::nullopt;
  }
  // A shortcut is the browser's, not the drill's: the machine sees one key
  // it refuses.
  if (modifiers.command) return pc98::KEY_UNKNOWN;

  if (const auto d = digit_after(code, "Numpad")) {
    return pc98::make_key(scan::pad_digit(*d), static_cast<std::uint8_t>('0' + *d));
  }
  // The main row's digits by place, whatever the layout prints on them;
  // with Shift they type what the layout's shifted key is.
  if (const auto d = digit_after(code, "Digit"); d && !modifiers.shift) {
    return pc98::make_key(scan::main_digit(*d), static_cast<std::uint8_t>('0' + *d));
  }
  if (code.size() == 2 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    return pc98::make_key(scan::function_key(code[1] - '0'), 0);
  }
  if (code == "F10") return pc98::make_key(scan::function_key(10), 0);
  if (const auto k = key_at(code)) return *k;

  // A full-width character is the key of its ASCII, a full-width ｙ the y.
  const std::optional<char> ascii = narrowed(key);
  if (ascii) key = {&*ascii, 1};
  if (key.size() == 1 && is_ascii_letter(key[0])) return pc98::key_for_ascii(key[0]);
  // A letter key whose layout gives no letter (a key from the on-screen
  // keypad, or an input method busy with it): the letter of its place.
  if (code.size() == 4 && code.substr(0, 3) == "Key" && is_ascii_letter(code[3])) {
    const bool upper = modifiers.shift != modifiers.caps_lock;
    const char c = code[3];
    return pc98::key_for_ascii(static_cast<char>(upper ? c : c - 'A' + 'a'));
  }
  if (key.size() == 1) {
    const pc98::KeyCode k = pc98::key_for_ascii(key[0]);
    if (k != 0) return k;
  }
  return pc98::KEY_UNKNOWN;
}

}  // namespace host::browser
