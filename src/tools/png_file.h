// Pictures as PNG files of 8-bit RGB, pixels given as 0xRRGGBB, rows top to
// bottom. Both throw std::runtime_error with the path on any failure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

void write_png(const std::string& path, int width, int height, const std::uint32_t* pixels);
// Reads any PNG libpng knows, turned into 8-bit RGB (alpha dropped).
Picture read_png(const std::string& path);

}  // namespace tools
