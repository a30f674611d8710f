// Any bytes from a terminal, in any of the encodings a locale gives: no
// crash, the same keys however the bytes are split between reads, no key
// without a code, and Ctrl-C a break and Ctrl-Z a suspend wherever they come:
// one of each for each such byte, and none other.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "host/terminal/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  // The first byte picks where the reads are split, and the encoding.
  constexpr host::terminal::Encoding ENCODINGS[] = {host::terminal::Encoding::Utf8, host::terminal::Encoding::EucJp,
                                                    host::terminal::Encoding::ShiftJis};
  const host::terminal::Encoding encoding = ENCODINGS[data[0] / 7 % 3];
  const std::vector<host::terminal::Input> whole = host::terminal::decode(bytes, encoding);

  host::terminal::InputDecoder decoder(encoding);
  std::vector<host::terminal::Input> split;
  const std::size_t step = data[0] % 7 + 1;
  for (std::size_t at = 0; at < bytes.size(); at += step) decoder.feed(bytes.substr(at, step), split);
  decoder.flush(split);
  if (decoder.pending()) std::abort();
  if (split != whole) std::abort();

  using Kind = host::terminal::Input::Kind;
  std::size_t breaks = 0, suspends = 0;
  for (const host::terminal::Input& in : whole) {
    if (in.kind == Kind::Key && in.key == 0) std::abort();
    breaks += in.kind == Kind::Break ? 1 : 0;
    suspends += in.kind == Kind::Suspend ? 1 : 0;
  }
  if (breaks != static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x03'))) std::abort();
  if (suspends != static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x1a'))) std::abort();
  return 0;
}
