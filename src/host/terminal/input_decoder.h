// The terminal's key bytes as the machine's KeyCodes. Pure: it knows nothing
// of file descriptors or time, so tests and fuzzers drive it with any bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc98/keyboard.h"
#include "pc98/keycode.h"

namespace host::terminal {

struct Input {
  enum class Kind : std::uint8_t { Key, Break };
  Kind kind = Kind::Key;
  pc98::KeyCode key = 0;
  friend bool operator==(const Input&, const Input&) = default;
};

class InputDecoder {
 public:
  // Decodes the bytes after those fed before, appending each complete key.
  // An escape sequence cut off at the end is kept until more bytes come.
  void feed(std::string_view bytes, std::vector<Input>& out);
  // No more bytes came in time: what is kept is taken as typed (a lone ESC is
  // the Esc key, a cut-off sequence an unknown key).
  void flush(std::vector<Input>& out);
  bool pending() const { return !held_.empty(); }

 private:
  std::string held_;
};

// Every key in the bytes, as if nothing more followed them.
std::vector<Input> decode(std::string_view bytes);

}  // namespace host::terminal
