// The terminal's key bytes as the machine's KeyCodes. Pure: it knows nothing
// of file descriptors or time, so tests and fuzzers drive it with any bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/text_encoding.h"
#include "pc98/keyboard.h"
#include "pc98/keycode.h"

namespace host::terminal {

struct Input {
  // Break is Ctrl-C, Suspend is Ctrl-Z: both act at once, wherever they come.
  enum class Kind : std::uint8_t { Key, Break, Suspend };
  Kind kind = Kind::Key;
  pc98::KeyCode key = 0;
  friend bool operator==(const Input&, const Input&) = default;
};

// Reads one byte at a time, so a sequence of any length split over any
// number of reads is taken whole, and nothing is decoded twice.
class InputDecoder {
 public:
  // Characters beyond ASCII come in the locale's encoding, as the terminal sends them.
  explicit InputDecoder(Encoding encoding = Encoding::Utf8) : encoding_(encoding) {}

  // Decodes the bytes after those fed before, appending each complete key.
  // A sequence cut off at the end is kept until more bytes come.
  void feed(std::string_view bytes, std::vector<Input>& out);
  // No more bytes came in time: what is kept is taken as typed. A lone ESC
  // is the Esc key; a key's sequence cut off is one unknown key; a string
  // that never ended is Esc and the keys after it, as a pupil types them.
  void flush(std::vector<Input>& out);
  bool pending() const { return state_ != State::Ground; }

 private:
  enum class State : std::uint8_t {
    Ground,
    Escape,          // ESC
    Csi,             // ESC [ and its parameters
    LinuxFunction,   // ESC [ [
    Ss3,             // ESC O
    Ss3Modified,     // ESC O and a modifier
    MouseReport,     // ESC [ M and its three bytes
    String,          // ESC ] (OSC), ESC P (DCS), ESC _ (APC), ESC ^ (PM)
    StringEscape,    // an ESC inside a string: ST if '\' follows
    Character,       // a character of more than one byte
  };

  // One byte, by the state it comes in.
  void take(std::uint8_t b, std::vector<Input>& out);
  void cut_off(std::uint8_t b, std::optional<pc98::KeyCode> ended, std::vector<Input>& out);
  void take_ground(std::uint8_t b, std::vector<Input>& out);
  void take_escape(std::uint8_t b, std::vector<Input>& out);
  void take_csi(std::uint8_t b, std::vector<Input>& out);
  std::optional<pc98::KeyCode> csi_key(std::uint8_t final_byte) const;
  void take_csi_tail(std::uint8_t b, std::vector<Input>& out);
  void take_ss3(std::uint8_t b, std::vector<Input>& out);
  void take_string(std::uint8_t b, std::vector<Input>& out);
  void take_character(std::uint8_t b, std::vector<Input>& out);
  void end_string(std::vector<Input>& out);

  Encoding encoding_;
  State state_ = State::Ground;
  std::size_t length_ = 0;     // bytes of the sequence after its introducer
  std::size_t remaining_ = 0;  // bytes still to come of a character or mouse report
  std::string character_;      // the bytes of a character so far
  int number_ = 0;             // a CSI's first parameter
  bool plain_ = true;          // one number at most, no modifier, no private marker
  bool reply_ = false;         // a private marker or an intermediate byte: a terminal's reply
  bool after_cr_ = false;      // the byte before was a CR, which an LF completes
  std::string string_;         // a string's bytes while they may still be typed keys
  bool string_overflow_ = false;
};

// Every key in the bytes, as if nothing more followed them.
std::vector<Input> decode(std::string_view bytes, Encoding encoding = Encoding::Utf8);

}  // namespace host::terminal
