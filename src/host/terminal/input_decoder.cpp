#include "host/terminal/input_decoder.h"

namespace host::terminal {

namespace {

using pc98::KEY_BACKSPACE;
using pc98::KEY_ENTER;
using pc98::KEY_ESC;
using pc98::KEY_UNKNOWN;
using pc98::KeyCode;
using pc98::make_key;
namespace scan = pc98::scan;

constexpr std::uint8_t ESC = 0x1B;
constexpr std::uint8_t CTRL_C = 0x03;
constexpr std::uint8_t CTRL_Z = 0x1A;
constexpr std::uint8_t BEL = 0x07;
// Far more than a pupil types in the time a sequence is given to complete:
// a longer string is a terminal's reply, dropped without being kept.
constexpr std::size_t MAX_TYPED_STRING = 64;

constexpr Input key(KeyCode k) { return Input{Input::Kind::Key, k}; }
constexpr KeyCode function_key(int n) {
  return n >= 1 && n <= 10 ? make_key(scan::function_key(n), 0) : KEY_UNKNOWN;
}

constexpr bool is_final(std::uint8_t b) { return b >= 0x40 && b <= 0x7E; }
constexpr bool is_parameter(std::uint8_t b) { return b >= 0x30 && b <= 0x3F; }
constexpr bool is_intermediate(std::uint8_t b) { return b >= 0x20 && b <= 0x2F; }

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
    case 'M': return KEY_ENTER;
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

// A byte outside any sequence.
Input ground_key(std::uint8_t b) {
  if (b == CTRL_C) return Input{Input::Kind::Break, 0};
  if (b == CTRL_Z) return Input{Input::Kind::Suspend, 0};
  if (b == 0x7F || b == 0x08) return key(KEY_BACKSPACE);
  if (b == '\r' || b == '\n') return key(KEY_ENTER);
  if (b >= 0x01 && b <= 0x1A && b != '\t') {  // Ctrl and a letter
    return key(make_key(scan::letter(static_cast<char>('a' + b - 1)), b));
  }
  const KeyCode k = pc98::key_for_ascii(static_cast<char>(b));
  return key(k != 0 ? k : KEY_UNKNOWN);
}

std::size_t utf8_length(std::uint8_t lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2; }

}  // namespace

void InputDecoder::take(std::uint8_t b, std::vector<Input>& out) {
  // A byte that cannot go on the sequence in progress ends it as `ended`
  // and is then read afresh.
  const auto cut_off = [&](std::optional<KeyCode> ended) {
    if (ended) out.push_back(key(*ended));
    state_ = State::Ground;
    take(b, out);
  };
  switch (state_) {
    case State::Ground:
      if (b == ESC) {
        state_ = State::Escape;
      } else if (b >= 0xC0 && b <= 0xF7) {
        state_ = State::Utf8;
        remaining_ = utf8_length(b) - 1;
      } else if (b >= 0x80) {
        out.push_back(key(KEY_UNKNOWN));  // a byte that starts no character
      } else {
        out.push_back(ground_key(b));
      }
      return;
    case State::Escape:
      // Only these start a key's sequence or a terminal's string; after
      // anything else, Esc was pressed on its own and the byte is a key of
      // its own (Alt and a key is Esc, then the key).
      length_ = 0;
      number_ = 0;
      plain_ = true;
      mouse_ = false;
      if (b == '[') {
        state_ = State::Csi;
      } else if (b == 'O') {
        state_ = State::Ss3;
      } else if (b == ']' || b == 'P' || b == '_' || b == '^') {
        state_ = State::String;
        string_.assign(1, static_cast<char>(b));
        string_overflow_ = false;
      } else {
        cut_off(KEY_ESC);
      }
      return;
    case State::Csi:
      if (length_++ == 0) {
        if (b == '[') {
          state_ = State::LinuxFunction;
          return;
        }
        if (b == 'M') {  // a mouse report of the old kind: three bytes follow
          state_ = State::MouseReport;
          remaining_ = 3;
          return;
        }
        if (b == '<') mouse_ = true;
      }
      if (b >= '0' && b <= '9') {
        number_ = number_ > 1000 ? number_ : number_ * 10 + (b - '0');
      } else if (is_parameter(b) || is_intermediate(b)) {
        plain_ = false;
      } else if (is_final(b)) {
        state_ = State::Ground;
        // Mouse reports, SGR's and urxvt's (numbers and M), are no key at all.
        if ((mouse_ && (b == 'M' || b == 'm')) || (!plain_ && b == 'M')) return;
        KeyCode k = KEY_UNKNOWN;
        if (plain_ && b == '~') k = tilde_key(number_);
        if (plain_ && b != '~' && number_ <= 1) k = cursor_key(b);
        out.push_back(key(k));
      } else {
        cut_off(mouse_ ? std::nullopt : std::optional(KEY_UNKNOWN));
      }
      return;
    case State::LinuxFunction:  // the Linux console's F1-F5: ESC [ [ A-E
      if (b < 0x20 || b > 0x7E) return cut_off(KEY_UNKNOWN);
      state_ = State::Ground;
      out.push_back(key(b >= 'A' && b <= 'E' ? function_key(b - 'A' + 1) : KEY_UNKNOWN));
      return;
    case State::Ss3:
      if (b >= '0' && b <= '9') {  // a modifier before the letter: a modified key
        state_ = State::Ss3Modified;
      } else if (is_final(b)) {
        state_ = State::Ground;
        out.push_back(key(keypad_key(b)));
      } else {
        cut_off(KEY_UNKNOWN);
      }
      return;
    case State::Ss3Modified:
      if ((b >= '0' && b <= '9') || b == ';') return;
      if (!is_final(b)) return cut_off(KEY_UNKNOWN);
      state_ = State::Ground;
      out.push_back(key(KEY_UNKNOWN));
      return;
    case State::MouseReport:
      if (b < 0x20) return cut_off(std::nullopt);  // a report's bytes are never control bytes
      if (--remaining_ == 0) state_ = State::Ground;
      return;
    case State::String:
      if (b == BEL) {
        state_ = State::Ground;
      } else if (b == ESC) {
        state_ = State::StringEscape;
      } else if (b < 0x20 && (b < 0x08 || b > 0x0D)) {
        end_string(out);  // a control key typed after Esc: the string was keys
        take(b, out);
      } else if (string_.size() < MAX_TYPED_STRING) {
        string_ += static_cast<char>(b);
      } else {
        string_overflow_ = true;
      }
      return;
    case State::StringEscape:
      if (b == '\\') {  // ST
        state_ = State::Ground;
        return;
      }
      end_string(out);
      state_ = State::Escape;
      take(b, out);
      return;
    case State::Utf8:
      // A character of more than one byte: one key, none the drill knows.
      if ((b & 0xC0) != 0x80) return cut_off(KEY_UNKNOWN);
      if (--remaining_ == 0) {
        state_ = State::Ground;
        out.push_back(key(KEY_UNKNOWN));
      }
      return;
  }
}

// A string that did not end as a terminal ends one: if it is short enough to
// have been typed, it was Esc and the keys after it.
void InputDecoder::end_string(std::vector<Input>& out) {
  state_ = State::Ground;
  if (string_overflow_) return;
  out.push_back(key(KEY_ESC));
  const std::string typed = std::move(string_);
  string_.clear();
  feed(typed, out);
  flush(out);
}

void InputDecoder::feed(std::string_view bytes, std::vector<Input>& out) {
  for (const char c : bytes) take(static_cast<std::uint8_t>(c), out);
}

void InputDecoder::flush(std::vector<Input>& out) {
  switch (state_) {
    case State::Ground:
    case State::MouseReport:
      break;
    case State::Escape:
      out.push_back(key(KEY_ESC));
      break;
    case State::String:
      end_string(out);
      break;
    case State::StringEscape:
      end_string(out);
      out.push_back(key(KEY_ESC));
      break;
    case State::Csi:
      if (!mouse_) out.push_back(key(KEY_UNKNOWN));
      break;
    case State::LinuxFunction:
    case State::Ss3:
    case State::Ss3Modified:
    case State::Utf8:
      out.push_back(key(KEY_UNKNOWN));
      break;
  }
  state_ = State::Ground;
}

std::vector<Input> decode(std::string_view bytes) {
  InputDecoder decoder;
  std::vector<Input> out;
  decoder.feed(bytes, out);
  decoder.flush(out);
  return out;
}

}  // namespace host::terminal
