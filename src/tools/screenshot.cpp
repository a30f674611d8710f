// Runs the drill on the scripted host with a fixed clock and a list of keys,
// and writes the screen as the window shows it, at the key wait that follows
// the last key, as a PNG. The README's pictures are made with it.
//
//   kuku_screenshot [--second S] OUT.png [KEY...]
//
// A KEY is one character typed on the main keyboard, or Enter, Backspace,
// F1, Pad0-Pad9. S is the clock's seconds at start (0-59), which decides the
// questions.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "drill/program.h"
#include "host/scripted/scripted_host.h"
#include "view/compositor.h"
#include "pc98/keycode.h"
#include "pc98/machine.h"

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

void write_png(const view::PixelFrame& frame, const char* path) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) throw std::runtime_error(std::string("cannot write ") + path + ": " + std::strerror(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error(std::string("cannot write ") + path);
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, pc98::GRAPHICS_WIDTH, pc98::GRAPHICS_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(static_cast<std::size_t>(pc98::GRAPHICS_WIDTH) * 3);
  for (int y = 0; y < pc98::GRAPHICS_HEIGHT; ++y) {
    for (int x = 0; x < pc98::GRAPHICS_WIDTH; ++x) {
      const std::uint32_t c = frame.at(x, y);
      const auto i = static_cast<std::size_t>(x) * 3;
      row[i] = static_cast<png_byte>(c >> 16);
      row[i + 1] = static_cast<png_byte>(c >> 8);
      row[i + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(f) != 0) throw std::runtime_error(std::string("cannot write ") + path);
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
  host::ScriptedHost host;
  host.set_time_of_day({10, 0, second});
  std::size_t keys = 0;
  for (; arg < argc; ++arg, ++keys) {
    const std::optional<pc98::KeyCode> k = parse_key(argv[arg]);
    if (!k) {
      std::fprintf(stderr, "kuku_screenshot: no such key: %s\n", argv[arg]);
      return 2;
    }
    host.add_key(*k);
  }
  std::optional<view::PixelFrame> shot;
  host.on_key_wait([&](const pc98::Screen& screen, std::size_t keys_read) {
    if (keys_read == keys && !shot) {
      shot.emplace();
      view::compose_pixels(screen, 0, *shot);
    }
  });
  try {
    pc98::Machine machine(host);
    drill::run_program(machine);
  } catch (const host::ScriptExhausted&) {
    // The wait after the last key: the picture is taken.
  }
  if (!shot) {
    std::fputs("kuku_screenshot: the drill ended before the last key was read\n", stderr);
    return 1;
  }
  try {
    write_png(*shot, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku_screenshot: %s\n", e.what());
    return 1;
  }
  return 0;
}
