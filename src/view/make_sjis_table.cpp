// Writes the Shift-JIS pair table that the decoder reads: every two-byte
// code of the Microsoft code page as iconv decodes it, 0 where it stands for
// no character. Made at build time, so that kuku loads no converter and
// fills no cache when it starts.
//   kuku_make_sjis_table OUTPUT.cpp
#include <iconv.h>

#include <cstdio>
#include <cstdlib>

#include "view/sjis_pairs.h"

namespace {

unsigned decode(iconv_t cd, int lead, int trail) {
  char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  unsigned char out[8] = {};
  char* inp = in;
  char* outp = reinterpret_cast<char*>(out);
  std::size_t in_left = sizeof in, out_left = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &inp, &in_left, &outp, &out_left) == static_cast<std::size_t>(-1) || in_left != 0 ||
      out_left != sizeof out - 4) {
    return 0;
  }
  unsigned c = 0;
  for (int i = 3; i >= 0; --i) c = c << 8 | out[i];
  return c > 0xFFFF ? 0 : c;  // the code page has nothing beyond the first plane
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kuku_make_sjis_table OUTPUT.cpp\n");
    return 2;
  }
  const iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    std::perror("kuku_make_sjis_table: iconv_open CP932");
    return 1;
  }
  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fputs("// Made by kuku_make_sjis_table from iconv's CP932; do not edit.\n"
             "#include \"view/sjis_pairs.h\"\n\nnamespace view {\n\n"
             "const std::uint16_t SJIS_PAIRS[pc98::SJIS_LEADS * pc98::SJIS_TRAILS] = {\n",
             out);
  for (int l = 0; l < pc98::SJIS_LEADS; ++l) {
    for (int t = 0; t < pc98::SJIS_TRAILS; ++t) {
      std::fprintf(out, "%u,%s", decode(cd, pc98::sjis_lead_byte(l), pc98::SJIS_FIRST_TRAIL + t),
                   t % 16 == 15 ? "\n" : "");
    }
    std::fputs("\n", out);
  }
  std::fputs("};\n\n}  // namespace view\n", out);
  iconv_close(cd);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
