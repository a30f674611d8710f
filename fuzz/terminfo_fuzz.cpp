// Any terminfo sequence, as a crafted entry may hold it: no crash filling
// in the numbers of one the check lets through, and none it refuses is
// filled in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/terminal/terminal_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // The first two bytes are the numbers (a row and a column, or a colour);
  // the rest is the sequence, as terminfo keeps it: up to its first NUL.
  const int first = data[0], second = data[1];
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string sequence = bytes.substr(0, bytes.find('\0'));
  const std::string filled = host::terminal::expand(sequence, first, second);
  if (!host::terminal::safe_to_fill(sequence) && !filled.empty()) std::abort();
  return 0;
}
