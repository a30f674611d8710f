// Draws kuku's icon from the drill's own start-up screen: the big times sign
// of the first question, in its colour, on the one-pixel checkerboard behind
// it, as a square PNG of SIZE pixels.
//
//   kuku_icon SIZE OUT.png
//   kuku_icon SIZE OUT.cpp   (the pixels as C++, for the window's own icon)
//
// A whole screen scaled to 16 pixels is a blur, so the icon keeps only the
// times sign, one square block for each of its text cells: at 16 pixels one
// pixel a cell, strokes that stay sharp. Where a block is large enough to
// show a character, the block shows the cell's own "#" as the screen draws it.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "glyph/painter.h"
#include "host/shown_text.h"
#include "tools/drill_frame.h"
#include "tools/png_file.h"

namespace {

constexpr int MIN_SIZE = 16;
constexpr int MAX_SIZE = 1024;
// From this block size on, a block shows the character of its cell.
constexpr int TEXTURED_BLOCK = 16;

// What the screen shows behind its text: the checkerboard, read from the
// frame's top-left corner, where nothing is written.
std::uint32_t background(const view::PixelFrame& frame, int x, int y) { return frame.at((x + y) & 1, 0); }

struct Cell {
  bool ink = false;
  std::uint32_t colour = 0;
};

// The text cells of the times sign's slot, trimmed to the cells with ink.
struct Sign {
  int first_column = 0, first_row = 0, columns = 0, rows = 0;
  std::vector<Cell> cells;  // rows x columns
  const Cell& at(int c, int r) const { return cells[static_cast<std::size_t>(r * columns + c)]; }
};

Cell read_cell(const view::PixelFrame& frame, int column, int row) {
  for (int y = row * pc98::CELL_HEIGHT; y < (row + 1) * pc98::CELL_HEIGHT; ++y) {
    for (int x = column * pc98::CELL_WIDTH; x < (column + 1) * pc98::CELL_WIDTH; ++x) {
      if (frame.at(x, y) != background(frame, x, y)) return {true, frame.at(x, y)};
    }
  }
  return {};
}

std::optional<Sign> find_sign(const view::PixelFrame& frame) {
  // The painter places glyphs by the text position, which counts from 1.
  const int first_column = glyph::TIMES_COLUMN - 1, first_row = glyph::GLYPH_TOP_ROW - 1;
  int left = first_column + glyph::SMALL_WIDTH, right = -1;
  int top = first_row + glyph::GLYPH_ROWS, bottom = -1;
  for (int r = first_row; r < first_row + glyph::GLYPH_ROWS; ++r) {
    for (int c = first_column; c < first_column + glyph::SMALL_WIDTH; ++c) {
      if (!read_cell(frame, c, r).ink) continue;
      left = std::min(left, c);
      right = std::max(right, c);
      top = std::min(top, r);
      bottom = std::max(bottom, r);
    }
  }
  if (right < 0) return std::nullopt;
  Sign sign{left, top, right - left + 1, bottom - top + 1, {}};
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) sign.cells.push_back(read_cell(frame, c, r));
  }
  return sign;
}

std::vector<std::uint32_t> draw_icon(const view::PixelFrame& frame, const Sign& sign, int size) {
  // One blank block's worth of checkerboard around the sign at least.
  int block = size / (std::max(sign.columns, sign.rows) + 1);
  // A textured block takes a whole number of screen pixels for each of the
  // cell's, so the character's strokes stay even.
  const bool textured = block >= TEXTURED_BLOCK;
  if (textured) block -= block % TEXTURED_BLOCK;
  const int left = (size - sign.columns * block) / 2;
  const int top = (size - sign.rows * block) / 2;

  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t colour = background(frame, x, y);
      const int bx = x - left, by = y - top;
      if (bx >= 0 && by >= 0 && bx < sign.columns * block && by < sign.rows * block) {
        const int c = bx / block, r = by / block;
        if (sign.at(c, r).ink) {
          colour = sign.at(c, r).colour;
          if (textured) {
            const int sx = (sign.first_column + c) * pc98::CELL_WIDTH + (bx % block) * pc98::CELL_WIDTH / block;
            const int sy = (sign.first_row + r) * pc98::CELL_HEIGHT + (by % block) * pc98::CELL_HEIGHT / block;
            if (frame.at(sx, sy) == background(frame, sx, sy)) colour = background(frame, x, y);
          }
        }
      }
      icon[static_cast<std::size_t>(y * size + x)] = colour;
    }
  }
  return icon;
}

// The pixels as the definitions host/window/icon.h declares.
void write_cpp(const std::string& path, int size, const std::vector<std::uint32_t>& pixels) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) throw std::runtime_error("cannot write " + host::shown_text(path));
  std::fprintf(f, "// Made by kuku_icon.\n#include \"host/window/icon.h\"\n\nnamespace host::window {\n\n");
  std::fprintf(f, "const int ICON_SIZE = %d;\nconst std::uint32_t ICON_PIXELS[] = {", size);
  for (std::size_t i = 0; i < pixels.size(); ++i) std::fprintf(f, "%s0x%06X,", i % 8 ? " " : "\n    ", pixels[i]);
  std::fprintf(f, "\n};\n\n}  // namespace host::window\n");
  if (std::fclose(f) != 0) throw std::runtime_error("cannot write " + host::shown_text(path));
}

bool ends_with(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  char* end = nullptr;
  const long size = argc == 3 ? std::strtol(argv[1], &end, 10) : 0;
  if (argc != 3 || end == argv[1] || *end != '\0' || size < MIN_SIZE || size > MAX_SIZE) {
    std::fprintf(stderr, "usage: kuku_icon SIZE OUT.png|OUT.cpp (SIZE in pixels, %d to %d)\n", MIN_SIZE, MAX_SIZE);
    return 2;
  }
  const std::optional<view::PixelFrame> frame = tools::drill_frame(0, {});
  const std::optional<Sign> sign = frame ? find_sign(*frame) : std::nullopt;
  if (!sign) {
    std::fputs("kuku_icon: the start-up screen shows no times sign\n", stderr);
    return 1;
  }
  const int n = static_cast<int>(size);
  try {
    const std::vector<std::uint32_t> icon = draw_icon(*frame, *sign, n);
    if (ends_with(argv[2], ".cpp")) {
      write_cpp(argv[2], n, icon);
    } else {
      tools::write_png(argv[2], n, n, icon.data());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kuku_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
