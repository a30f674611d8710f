// Any bytes from a terminal: no crash, every result a key, a break or a suspend, and the
// same keys however the bytes are split between reads.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<host::terminal::Input> whole = host::terminal::decode(bytes);

  // The first byte picks where the reads are split.
  host::terminal::InputDecoder decoder;
  std::vector<host::terminal::Input> split;
  const std::size_t step = data[0] % 7 + 1;
  for (std::size_t at = 0; at < bytes.size(); at += step) decoder.feed(bytes.substr(at, step), split);
  decoder.flush(split);
  if (decoder.pending()) std::abort();
  if (split != whole) std::abort();

  for (const host::terminal::Input& in : whole) {
    if (in.kind == host::terminal::Input::Kind::Key && in.key == 0) std::abort();
    if (in.kind != host::terminal::Input::Kind::Key && in.kind != host::terminal::Input::Kind::Break &&
        in.kind != host::terminal::Input::Kind::Suspend)
      std::abort();
  }
  return 0;
}
