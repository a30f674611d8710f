/*
 * Writes and reads pictures through libpng, with one packed number per pixel in memory and three
 * bytes per pixel, red first, in libpng's rows. Both directions open the file first, then create
 * libpng's two structs, and only then set the jump point that libpng returns to on an error. From
 * there a single cleanup branch frees the structs, closes the file and throws, so a libpng failure
 * reaches the caller as an exception.
 */
#include "tools/png_file.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "host/shown_text.h"

namespace tools {

namespace {
std::FILE* open_file(const std::string& path, const char* mode) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  // The message is built from errno, so a missing directory and a refused permission read
  // differently.
  if (f == nullptr) throw std::runtime_error("cannot open " + host::shown_text(path) + ": " + std::strerror(errno));
  return f;
}
}  // namespace

void write_png(const std::string& path, int width, int height, const std::uint32_t* pixels) {
  std::FILE* f = open_file(path, "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Outside the setjmp: a local changed after it would be indeterminate after longjmp.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  // The null test must come first: png_jmpbuf needs a valid png, and info is also null when png
  // could not be created. A libpng error in the calls below lands here a second time, with setjmp
  // returning nonzero.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    throw std::runtime_error("cannot write " + host::shown_text(path));
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = pixels[static_cast<std::size_t>(y * width + x)];
      const auto i = static_cast<std::size_t>(x) * 3;
      // Each cast keeps the low eight bits, so anything above bit 23 is dropped: 0x01FF8000 gives
      // FF, 80, 00.
      row[i] = static_cast<png_byte>(c >> 16);
      row[i + 1] = static_cast<png_byte>(c >> 8);
      row[i + 2] = static_cast<png_byte>(c);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only at the close, so a full disk can show up here first.
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + host::shown_text(path) + ": " + std::strerror(errno));
}

Picture read_png(const std::string& path) {
  std::FILE* f = open_file(path, "rb");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  Picture picture;
  std::vector<png_byte> row;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    throw std::runtime_error("cannot read " + host::shown_text(path) + " as a PNG");
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // These four bring the other PNG kinds to three bytes a pixel: palettes and low bit depths are
  // expanded, 16-bit samples cut to 8, alpha removed and grey spread over three channels.
  // Transparency that the expansion turns into alpha is stripped as well.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  // Makes info describe the converted rows; without it png_get_rowbytes would give the size of the
  // file's own rows, for a palette picture too small for the loop below.
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
  row.resize(png_get_rowbytes(png, info));
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < picture.width; ++x) {
      const auto i = static_cast<std::size_t>(x) * 3;
      picture.pixels[static_cast<std::size_t>(y * picture.width + x)] =
          static_cast<std::uint32_t>(row[i]) << 16 | static_cast<std::uint32_t>(row[i + 1]) << 8 | row[i + 2];
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return picture;
}

}  // namespace tools
