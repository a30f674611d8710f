#include "host/terminal/input_decoder.h"

#include <utility>

#include "host/typed_characters.h"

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
  return key(key_of_character(b));
}

}  // namespace

void InputDecoder::take(std::uint8_t b, std::vector<Input>& out) {
  switch (state_) {
    case State::Ground: return take_ground(b, out);
    case State::Escape: return take_escape(b, out);
    case State::Csi: return take_csi(b, out);
    case State::LinuxFunction:
    case State::MouseReport: return take_csi_tail(b, out);
    case State::Ss3:
    case State::Ss3Modified: return take_ss3(b, out);
    case State::String:
    case State::StringEscape: return take_string(b, out);
    case State::Character: return take_character(b, out);
  }
}

// A byte that cannot go on the sequence in progress ends it as `ended` and
// is then read afresh.
void InputDecoder::cut_off(std::uint8_t b, std::optional<KeyCode> ended, std::vector<Input>& out) {
  if (ended) out.push_back(key(*ended));
  state_ = State::Ground;
  take(b, out);
}

void InputDecoder::take_ground(std::uint8_t b, std::vector<Input>& out) {
  // A terminal in newline mode sends CR LF for Return, a paste may too: the
  // LF is the same Enter, or it would end the wait after a right answer.
  const bool after_cr = std::exchange(after_cr_, b == '\r');
  if (b == '\n' && after_cr) return;
  if (b == ESC) {
    state_ = State::Escape;
  } else if (b >= 0x80) {
    const std::size_t length = character_length(b, encoding_);
    character_.assign(1, static_cast<char>(b));
    if (length == 0) {
      out.push_back(key(KEY_UNKNOWN));  // a byte that starts no character
    } else if (length == 1) {
      out.push_back(key(key_of_character(decode_character(character_, encoding_))));
    } else {
      state_ = State::Character;
      remaining_ = length - 1;
    }
  } else {
    out.push_back(ground_key(b));
  }
}

void InputDecoder::take_escape(std::uint8_t b, std::vector<Input>& out) {
  // Only these start a key's sequence or a terminal's string; after
  // anything else, Esc was pressed on its own and the byte is a key of its
  // own (Alt and a key is Esc, then the key).
  length_ = 0;
  number_ = 0;
  plain_ = true;
  reply_ = false;
  if (b == '[') {
    state_ = State::Csi;
  } else if (b == 'O') {
    state_ = State::Ss3;
  } else if (b == ']' || b == 'P' || b == '_' || b == '^') {
    state_ = State::String;
    string_.assign(1, static_cast<char>(b));
    string_overflow_ = false;
  } else {
    cut_off(b, KEY_ESC, out);
  }
}

void InputDecoder::take_csi(std::uint8_t b, std::vector<Input>& out) {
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
    // A private marker (< = > ?) starts only what terminals send of their
    // own: SGR mouse reports, device attributes, mode reports.
    if (b >= 0x3C && b <= 0x3F) reply_ = true;
  }
  if (b >= '0' && b <= '9') {
    number_ = number_ > 1000 ? number_ : number_ * 10 + (b - '0');
  } else if (is_parameter(b) || is_intermediate(b)) {
    plain_ = false;
    if (is_intermediate(b)) reply_ = true;  // ESC [ 4 ; 1 $ y, a mode report
  } else if (is_final(b)) {
    state_ = State::Ground;
    if (const std::optional<KeyCode> k = csi_key(b)) out.push_back(key(*k));
  } else {
    cut_off(b, reply_ ? std::nullopt : std::optional(KEY_UNKNOWN), out);
  }
}

// The key a whole CSI sequence stands for; nothing for a terminal's reports:
// mouse, cursor position (ESC [ row ; column R), focus (ESC [ I, ESC [ O)
// and the marks around a paste (ESC [ 200 ~, ESC [ 201 ~), as well as the
// replies with a marker.
std::optional<KeyCode> InputDecoder::csi_key(std::uint8_t final_byte) const {
  if (reply_) return std::nullopt;
  if (!plain_ && (final_byte == 'M' || final_byte == 'R')) return std::nullopt;
  if (final_byte == 'I' || final_byte == 'O') return std::nullopt;
  if (plain_ && final_byte == '~') {
    if (number_ == 200 || number_ == 201) return std::nullopt;
    return tilde_key(number_);
  }
  return plain_ && number_ <= 1 ? cursor_key(final_byte) : KEY_UNKNOWN;
}

// What follows ESC [ [ (the Linux console's F1-F5: A-E) or ESC [ M (the
// three bytes of a mouse report).
void InputDecoder::take_csi_tail(std::uint8_t b, std::vector<Input>& out) {
  if (state_ == State::LinuxFunction) {
    if (b < 0x20 || b > 0x7E) return cut_off(b, KEY_UNKNOWN, out);
    state_ = State::Ground;
    out.push_back(key(b >= 'A' && b <= 'E' ? function_key(b - 'A' + 1) : KEY_UNKNOWN));
    return;
  }
  if (b < 0x20) return cut_off(b, std::nullopt, out);  // a report's bytes are never control bytes
  if (--remaining_ == 0) state_ = State::Ground;
}

void InputDecoder::take_ss3(std::uint8_t b, std::vector<Input>& out) {
  if (state_ == State::Ss3Modified) {
    if ((b >= '0' && b <= '9') || b == ';') return;
    if (!is_final(b)) return cut_off(b, KEY_UNKNOWN, out);
    state_ = State::Ground;
    out.push_back(key(KEY_UNKNOWN));
  } else if (b >= '0' && b <= '9') {  // a modifier before the letter: a modified key
    state_ = State::Ss3Modified;
  } else if (is_final(b)) {
    state_ = State::Ground;
    out.push_back(key(keypad_key(b)));
  } else {
    cut_off(b, KEY_UNKNOWN, out);
  }
}

void InputDecoder::take_string(std::uint8_t b, std::vector<Input>& out) {
  if (state_ == State::StringEscape) {
    if (b == '\\') {  // ST
      state_ = State::Ground;
      return;
    }
    end_string(out);
    state_ = State::Escape;
    take(b, out);
  } else if (b == BEL) {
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
}

// A character of more than one byte: one key, whatever its length.
void InputDecoder::take_character(std::uint8_t b, std::vector<Input>& out) {
  if (!continues_character(static_cast<std::uint8_t>(character_[0]), b, encoding_)) {
    return cut_off(b, KEY_UNKNOWN, out);
  }
  character_ += static_cast<char>(b);
  if (--remaining_ == 0) {
    state_ = State::Ground;
    out.push_back(key(key_of_character(decode_character(character_, encoding_))));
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
      if (!reply_) out.push_back(key(KEY_UNKNOWN));
      break;
    case State::LinuxFunction:
    case State::Ss3:
    case State::Ss3Modified:
    case State::Character:
      out.push_back(key(KEY_UNKNOWN));
      break;
  }
  state_ = State::Ground;
}

std::vector<Input> decode(std::string_view bytes, Encoding encoding) {
  InputDecoder decoder(encoding);
  std::vector<Input> out;
  decoder.feed(bytes, out);
  decoder.flush(out);
  return out;
}

}  // namespace host::terminal
