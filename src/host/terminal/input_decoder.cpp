#include "host/terminal/input_decoder.h"

namespace host::terminal {

namespace {

using pc98::KEY_UNKNOWN;
using pc98::KeyCode;
using pc98::make_key;
namespace scan = pc98::scan;

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t CTRL_C = 0x03;
// Longer than any key's sequence: garbage is cut off here, not held forever.
constexpr std::size_t MAX_SEQUENCE = 32;

constexpr Input key(KeyCode k) { return Input{Input::Kind::Key, k}; }
constexpr KeyCode function_key(int n) {
  return n >= 1 && n <= 10 ? make_key(scan::function_key(n), 0) : KEY_UNKNOWN;
}
constexpr KeyCode ENTER = make_key(scan::ENTER, '\r');
constexpr KeyCode BACKSPACE = make_key(scan::BACKSPACE, '\b');
constexpr KeyCode F1 = function_key(1);

// One decoding step: `length` bytes make `input`; length 0 means the bytes
// end inside a key and more must come.
struct Step {
  std::size_t length;
  Input input;
};
constexpr Step more() { return Step{0, {}}; }

std::uint8_t byte_at(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

KeyCode cursor_key(std::uint8_t final_byte) {
  switch (final_byte) {
    case 'A': return make_key(scan::UP, 0);
    case 'B': return make_key(scan::DOWN, 0);
    case 'C': return make_key(scan::RIGHT, 0);
    case 'D': return make_key(scan::LEFT, 0);
    case 'H': return make_key(scan::HOME, 0);
    case 'P': case 'Q': case 'R': case 'S': return function_key(final_byte - 'P' + 1);
    default: return KEY_UNKNOWN;
  }
}

// The keypad in application mode (ESC O and one letter).
KeyCode keypad_key(std::uint8_t final_byte) {
  if (final_byte >= 'p' && final_byte <= 'y') {
    const int digit = final_byte - 'p';
    return make_key(scan::pad_digit(digit), static_cast<std::uint8_t>('0' + digit));
  }
  switch (final_byte) {
    case 'M': return ENTER;
    case 'j': return make_key(scan::PAD_ASTERISK, '*');
    case 'k': return make_key(scan::PAD_PLUS, '+');
    case 'l': return make_key(scan::PAD_COMMA, ',');
    case 'm': return make_key(scan::PAD_MINUS, '-');
    case 'n': return make_key(scan::PAD_PERIOD, '.');
    case 'o': return make_key(scan::PAD_SLASH, '/');
    case 'X': return make_key(scan::PAD_EQUALS, '=');
    default: return cursor_key(final_byte);
  }
}

// ESC [ number ~, the VT220 encoding of editing and function keys.
KeyCode tilde_key(int number) {
  switch (number) {
    case 1: case 7: return make_key(scan::HOME, 0);
    case 2: return make_key(scan::INSERT, 0);
    case 3: return make_key(scan::DELETE, 0);
    case 5: return make_key(scan::ROLL_DOWN, 0);
    case 6: return make_key(scan::ROLL_UP, 0);
    default: break;
  }
  if (number >= 11 && number <= 15) return function_key(number - 10);
  if (number >= 17 && number <= 21) return function_key(number - 11);
  return KEY_UNKNOWN;
}

// ESC [ ...: parameter bytes, intermediate bytes, one final byte.
Step control_sequence(std::string_view s) {
  if (s.size() < 3) return more();
  if (byte_at(s, 2) == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
    if (s.size() < 4) return more();
    const std::uint8_t f = byte_at(s, 3);
    return Step{4, key(f >= 'A' && f <= 'E' ? function_key(f - 'A' + 1) : KEY_UNKNOWN)};
  }
  int number = 0;
  bool plain = true;  // one number at most, no modifier, no private marker
  std::size_t i = 2;
  for (; i < s.size() && i < MAX_SEQUENCE; ++i) {
    const std::uint8_t b = byte_at(s, i);
    if (b >= '0' && b <= '9') {
      number = number > 1000 ? number : number * 10 + (b - '0');
    } else if (b >= 0x20 && b <= 0x3F) {
      plain = false;
    } else if (b >= 0x40 && b <= 0x7E) {
      KeyCode k = KEY_UNKNOWN;
      if (plain && b == '~') k = tilde_key(number);
      if (plain && b != '~' && number <= 1) k = cursor_key(b);
      return Step{i + 1, key(k)};
    } else {
      break;  // a byte that belongs to no sequence ends this one unfinished
    }
  }
  if (i == s.size() && i < MAX_SEQUENCE) return more();
  return Step{i, key(KEY_UNKNOWN)};
}

Step escape(std::string_view s) {
  if (s.size() < 2) return more();
  const std::uint8_t next = byte_at(s, 1);
  if (next == '[') return control_sequence(s);
  if (next == 'O') {
    if (s.size() < 3) return more();
    const std::uint8_t f = byte_at(s, 2);
    if (f >= '0' && f <= '9') {  // a modifier before the letter: a modified key
      if (s.size() < 4) return more();
      return Step{4, key(KEY_UNKNOWN)};
    }
    if (f >= 0x40 && f <= 0x7E) return Step{3, key(keypad_key(f))};
    return Step{2, key(KEY_UNKNOWN)};
  }
  // Esc alone, then what follows on its own. Many terminals keep F1 for
  // their own help, so Esc is the pupil's F1.
  if (next == ESC || next >= 0x80) return Step{1, key(F1)};
  return Step{2, key(KEY_UNKNOWN)};  // Alt and a key
}

// A character of more than one byte (UTF-8): one key, none the drill knows.
Step multibyte(std::string_view s) {
  const std::uint8_t lead = byte_at(s, 0);
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t i = 1;
  for (; i < length && i < s.size(); ++i) {
    if ((byte_at(s, i) & 0xC0) != 0x80) return Step{i, key(KEY_UNKNOWN)};
  }
  if (i < length) return more();
  return Step{length, key(KEY_UNKNOWN)};
}

Step step(std::string_view s) {
  const std::uint8_t b = byte_at(s, 0);
  if (b == ESC) return escape(s);
  if (b == CTRL_C) return Step{1, Input{Input::Kind::Break, 0}};
  if (b == 0x7F || b == 0x08) return Step{1, key(BACKSPACE)};
  if (b == '\r' || b == '\n') return Step{1, key(ENTER)};
  if (b >= 0x80) return multibyte(s);
  if (b >= 0x01 && b <= 0x1A && b != '\t') {  // Ctrl and a letter
    return Step{1, key(make_key(scan::letter(static_cast<char>('a' + b - 1)), b))};
  }
  const KeyCode k = pc98::key_for_ascii(static_cast<char>(b));
  return Step{1, key(k != 0 ? k : KEY_UNKNOWN)};
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<Input>& out) {
  held_.append(bytes);
  std::size_t i = 0;
  while (i < held_.size()) {
    const Step s = step(std::string_view(held_).substr(i));
    if (s.length == 0) break;
    out.push_back(s.input);
    i += s.length;
  }
  held_.erase(0, i);
}

void InputDecoder::flush(std::vector<Input>& out) {
  if (held_.empty()) return;
  out.push_back(key(held_.size() == 1 && byte_at(held_, 0) == ESC ? F1 : KEY_UNKNOWN));
  held_.clear();
}

std::vector<Input> decode(std::string_view bytes) {
  InputDecoder decoder;
  std::vector<Input> out;
  decoder.feed(bytes, out);
  decoder.flush(out);
  return out;
}

}  // namespace host::terminal
