// Runs the drill on the scripted host with a fixed clock and a list of keys,
// and writes the screen as the window shows it, at the key wait that follows
// the last key, as a PNG. The README's pictures are made with it.
//
//   kuku_screenshot [--second S] OUT.png [KEY...]
//
// A KEY is one character typed on the main keyboard, or Enter, Backspace,
// F1, Pad0-Pad9. S is the clock's seconds at start (0-59), which decides the
// questions.
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc98/keycode.h"
#include "tools/drill_frame.h"
#include "tools/png_file.h"

namespace {

std::optional<pc98::KeyCode> parse_key(const std::string& word) {
  if (word == "Enter") return pc98::key_for_ascii('\r');
  if (word == "Backspace") return pc98::key_for_ascii('\b');
  if (word == "F1") return pc98::make_key(pc98::scan::function_key(1), 0);
  if (word.size() == 4 && word.compare(0, 3, "Pad") == 0 && word[3] >= '0' && word[3] <= '9') {
    return pc98::make_key(pc98::scan::pad_digit(word[3] - '0'), static_cast<std::uint8_t>(word[3]));
  }
  if (word.size() == 1 && pc98::key_for_ascii(word[0]) != 0) return pc98::key_for_ascii(word[0]);
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  int second = 0;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--second") == 0) {
    second = std::atoi(argv[arg + 1]);
    arg += 2;
  }
  if (arg >= argc || second < 0 || second > 59) {
    std::fputs("usage: kuku_screenshot [--second S] OUT.png [KEY...]\n", stderr);
    return 2;
  }
  const char* out = argv[arg++];
  std::vector<pc98::KeyCode> keys;
  for (; arg < argc; ++arg) {
    const std::optional<pc98::KeyCode> k = parse_key(argv[arg]);
    if (!k) {
      std::fprintf(stderr, "kuku_screenshot: no such key: %s\n", argv[arg]);
      return 2;
    }
    keys.push_back(*k);
  }
  const std::optional<view::PixelFrame> shot = tools::drill_frame(second, keys);
  if (!shot) {
    std::fputs("kuku_screenshot: the drill ended before the last key was read\n", stderr);
    return 1;
  }
  try {
    tools::write_png(out, pc98::GRAPHICS_WIDTH, pc98::GRAPHICS_HEIGHT, shot->data());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku_screenshot: %s\n", e.what());
    return 1;
  }
  return 0;
}
