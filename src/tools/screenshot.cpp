// Runs the drill on the scripted host with a fixed clock and a list of keys,
// and writes the screen as the window shows it, at the key wait that follows
// the last key, as a PNG. The README's pictures are made with it.
//
//   kuku_screenshot [--second S] [--size WxH] [--record-sample] OUT.png [KEY...]
//
// A KEY is one character typed on the main keyboard, or Enter, Backspace,
// F1, Pad0-Pad9. S is the clock's seconds at start (0-59), which decides the
// questions. --size draws the picture as a window of W x H pixels shows it:
// scaled to the largest that fits, centred on black. --record-sample runs
// the record screen instead of the drill, over a made-up record of a few
// weeks (tools/record_sample.h).
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/shown_text.h"
#include "pc98/keycode.h"
#include "record/screen.h"
#include "tools/drill_frame.h"
#include "tools/png_file.h"
#include "tools/record_sample.h"
#include "view/scaler.h"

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
  int width = pc98::GRAPHICS_WIDTH, height = pc98::GRAPHICS_HEIGHT;
  if (arg + 1 < argc && std::strcmp(argv[arg], "--size") == 0) {
    char x = 0, rest = 0;
    if (std::sscanf(argv[arg + 1], "%d%c%d%c", &width, &x, &height, &rest) != 3 || x != 'x') width = 0;
    arg += 2;
  }
  bool record_sample = false;
  if (arg < argc && std::strcmp(argv[arg], "--record-sample") == 0) {
    record_sample = true;
    ++arg;
  }
  if (arg >= argc || second < 0 || second > 59 || width < 1 || height < 1 || width > 8192 || height > 8192) {
    std::fputs("usage: kuku_screenshot [--second S] [--size WxH] [--record-sample] OUT.png [KEY...]\n", stderr);
    return 2;
  }
  const char* out = argv[arg++];
  std::vector<pc98::KeyCode> keys;
  for (; arg < argc; ++arg) {
    const std::optional<pc98::KeyCode> k = parse_key(argv[arg]);
    if (!k) {
      std::fprintf(stderr, "kuku_screenshot: no such key: %s\n", host::shown_text(argv[arg]).c_str());
      return 2;
    }
    keys.push_back(*k);
  }
  std::optional<view::PixelFrame> shot;
  if (record_sample) {
    const tools::SampleRecord sample = tools::record_sample();
    const record::RecordSummary summary = record::summarize(sample.answers, sample.sessions);
    shot = tools::program_frame([&](pc98::Machine& m) { record::show_record(m, summary); }, second, keys);
  } else {
    shot = tools::drill_frame(second, keys);
  }
  if (!shot) {
    std::fprintf(stderr, "kuku_screenshot: the %s ended before the last key was read\n",
                 record_sample ? "record screen" : "drill");
    return 1;
  }
  try {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const view::Rect p = view::fit_picture(width, height);
    view::Scaler().draw(*shot, {pixels.data() + std::ptrdiff_t{p.y} * width + p.x, p.width, p.height,
                                std::ptrdiff_t{width} * 4, view::PixelOrder::XRGB});
    // The PNG takes 0xRRGGBB.
    for (std::uint32_t& px : pixels) px &= 0xFFFFFF;
    tools::write_png(out, width, height, pixels.data());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku_screenshot: %s\n", e.what());
    return 1;
  }
  return 0;
}
