// Text converted by the system's iconv, which the tests hold the program's
// own Shift-JIS against.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace test {

// `text` from the character set `from` into `to`; nothing where iconv cannot
// convert all of it.
inline std::optional<std::string> iconv_convert(const char* to, const char* from, std::string_view text) {
  const iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  std::string out(in.size() * 4 + 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t in_left = in.size(), out_left = out.size();
  const std::size_t r = iconv(cd, &inp, &in_left, &outp, &out_left);
  iconv_close(cd);
  if (r == static_cast<std::size_t>(-1) || in_left != 0) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace test
