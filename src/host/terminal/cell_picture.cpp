#include "host/terminal/cell_picture.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "view/compositor.h"

namespace host::terminal {

namespace {

using pc98::CELL_HEIGHT;
using pc98::CELL_WIDTH;

// Red in the machine's colour order.
constexpr int RED = 4;

// The levels of xterm's 6 x 6 x 6 colour cube.
constexpr int CUBE_LEVELS[6] = {0, 95, 135, 175, 215, 255};

int nearest_cube_step(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(CUBE_LEVELS[i] - v) < std::abs(CUBE_LEVELS[best] - v)) best = i;
  }
  return best;
}

int square(int v) { return v * v; }

// A mean of machine colours, each component 0-510 (twice 0-255) so that the
// mean of two colours, the checkerboard's, stays exact.
struct Rgb2 {
  int r, g, b;  // Rgb2{} is black; a plain Rgb2 is left unset, for the candidates below
  friend bool operator==(const Rgb2&, const Rgb2&) = default;
};

Rgb2 rgb2_of(int index) {
  const std::uint32_t c = view::PALETTE[static_cast<std::size_t>(index)];
  return Rgb2{static_cast<int>(c >> 16 & 0xFF) * 2, static_cast<int>(c >> 8 & 0xFF) * 2, static_cast<int>(c & 0xFF) * 2};
}

int distance(const Rgb2& a, const Rgb2& b) { return square(a.r - b.r) + square(a.g - b.g) + square(a.b - b.b); }

struct Sum {
  int r = 0, g = 0, b = 0, n = 0;
  void add(const Rgb2& c) {
    r += c.r;
    g += c.g;
    b += c.b;
    ++n;
  }
  Rgb2 mean() const { return n == 0 ? Rgb2{} : Rgb2{(r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n}; }
};

int nearest_terminal(const Rgb2& c, ColourDepth depth) {
  if (depth == ColourDepth::None) return 0;
  // Half a component is the colour's normal form among the basic colours, a
  // whole one its bright form: the checkerboard reads as the dark blue it
  // is meant to be, the machine's yellow and white as bright as they are.
  if (depth == ColourDepth::Basic) {
    const auto level = [](int v) { return v >= 510 ? 255 : v >= 255 ? 128 : 0; };
    return terminal_colour(level(c.r), level(c.g), level(c.b), depth);
  }
  return terminal_colour((c.r + 1) / 2, (c.g + 1) / 2, (c.b + 1) / 2, depth);
}

// Every colour a cell is given is a machine colour or the mean of two, each
// component 0, 255 or 510: those 27 are worked out once.
int to_terminal(const Rgb2& c, ColourDepth depth) {
  const auto level = [](int v) { return v == 0 ? 0 : v == 255 ? 1 : v == 510 ? 2 : -1; };
  const int r = level(c.r), g = level(c.g), b = level(c.b);
  const auto p = static_cast<std::size_t>(depth);
  // A constant, by depth and level, made on first use.
  static const std::array<std::array<int, 27>, 4> known = [] {
    std::array<std::array<int, 27>, 4> a{};
    for (std::size_t q = 0; q < a.size(); ++q) {
      for (int i = 0; i < 27; ++i) {
        a[q][static_cast<std::size_t>(i)] =
            nearest_terminal(Rgb2{i / 9 * 255, i / 3 % 3 * 255, i % 3 * 255}, static_cast<ColourDepth>(q));
      }
    }
    return a;
  }();
  if (r < 0 || g < 0 || b < 0 || p >= known.size()) return nearest_terminal(c, depth);
  return known[p][static_cast<std::size_t>(r * 9 + g * 3 + b)];
}

// Quadrant characters by mask: 1 upper left, 2 upper right, 4 lower left, 8 lower right.
constexpr char32_t QUADRANTS[16] = {U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
                                    U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█'};

// The graphics under one cell: the mean colour of each quadrant and of the
// whole, and the colours a block may take. Those are the colours of its
// pixels and the mean of each one-pixel checkerboard in it, so a block
// beside a wedge is yellow or the background's dark blue, never a muddy mix.
struct Graphics {
  std::array<Rgb2, 4> quadrant{};
  Rgb2 whole{};
  std::array<Rgb2, 8 + 28> candidates;  // the first candidate_count are set
  std::size_t candidate_count = 0;

  Rgb2 snap(const Rgb2& c) const {
    std::size_t best = 0;
    for (std::size_t i = 1; i < candidate_count; ++i) {
      if (distance(candidates[i], c) < distance(candidates[best], c)) best = i;
    }
    return candidates[best];
  }
};

// A cell of one colour, or of a one-pixel checkerboard of two: most of the
// screen, found by comparing whole rows of eight pixels.
std::optional<Rgb2> flat_colour(const pc98::Screen& screen, int cell_x, int cell_y) {
  std::uint64_t rows[2];
  const auto row_at = [&](int y) {
    std::uint64_t r;
    const auto at = static_cast<std::size_t>((cell_y * CELL_HEIGHT + y) * pc98::GRAPHICS_WIDTH + cell_x * CELL_WIDTH);
    std::memcpy(&r, &screen.pixels[at], sizeof r);
    return r;
  };
  rows[0] = row_at(0);
  rows[1] = row_at(1);
  for (int y = 2; y < CELL_HEIGHT; ++y) {
    if (row_at(y) != rows[y % 2]) return std::nullopt;
  }
  std::uint8_t a[CELL_WIDTH], b[CELL_WIDTH];
  std::memcpy(a, &rows[0], sizeof a);
  std::memcpy(b, &rows[1], sizeof b);
  for (std::size_t x = 0; x < CELL_WIDTH; ++x) {
    if (a[x] != a[x % 2] || b[x] != a[(x + 1) % 2]) return std::nullopt;
  }
  Sum sum;
  sum.add(rgb2_of(a[0] & 7));
  sum.add(rgb2_of(a[1] & 7));
  return sum.mean();
}

Graphics flat_graphics(const Rgb2& c) {
  Graphics g;
  g.quadrant.fill(c);
  g.whole = c;
  g.candidates[0] = c;
  g.candidate_count = 1;
  return g;
}

Graphics graphics_under(const pc98::Screen& screen, int cell_x, int cell_y) {
  if (!screen.graphics_display) return flat_graphics(Rgb2{});
  if (const std::optional<Rgb2> flat = flat_colour(screen, cell_x, cell_y)) return flat_graphics(*flat);
  std::array<std::array<int, CELL_WIDTH>, CELL_HEIGHT> px{};
  for (int y = 0; y < CELL_HEIGHT; ++y) {
    for (int x = 0; x < CELL_WIDTH; ++x) {
      px[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] =
          screen.pixel(cell_x * CELL_WIDTH + x, cell_y * CELL_HEIGHT + y) & 7;
    }
  }
  Graphics g;
  std::array<Sum, 4> quadrant{};
  Sum whole;
  unsigned present = 0;
  std::array<bool, 64> dither{};
  for (std::size_t y = 0; y < CELL_HEIGHT; ++y) {
    for (std::size_t x = 0; x < CELL_WIDTH; ++x) {
      const int a = px[y][x];
      const Rgb2 c = rgb2_of(a);
      quadrant[(y < CELL_HEIGHT / 2 ? 0u : 2u) + (x < CELL_WIDTH / 2 ? 0u : 1u)].add(c);
      whole.add(c);
      present |= 1u << a;
      if (x + 1 < CELL_WIDTH && y + 1 < CELL_HEIGHT) {
        const int b = px[y][x + 1];
        if (a != b && px[y + 1][x] == b && px[y + 1][x + 1] == a) dither[static_cast<std::size_t>(a * 8 + b)] = true;
      }
    }
  }
  for (std::size_t q = 0; q < 4; ++q) g.quadrant[q] = quadrant[q].mean();
  g.whole = whole.mean();
  for (int a = 0; a < 8; ++a) {
    if (present & (1u << a)) g.candidates[g.candidate_count++] = rgb2_of(a);
    for (int b = a + 1; b < 8; ++b) {
      if (dither[static_cast<std::size_t>(a * 8 + b)] || dither[static_cast<std::size_t>(b * 8 + a)]) {
        Sum pair;
        pair.add(rgb2_of(a));
        pair.add(rgb2_of(b));
        g.candidates[g.candidate_count++] = pair.mean();
      }
    }
  }
  return g;
}

// The graphics alone: one colour, or the two-colour quadrant picture that
// stays closest to the four quadrants' own colours.
TermCell graphics_cell(const Graphics& g, int fg, ColourDepth depth, bool blocks) {
  std::array<Rgb2, 4> q{};
  for (std::size_t i = 0; i < 4; ++i) q[i] = g.snap(g.quadrant[i]);
  // Most cells are one colour or the plain checkerboard: no block to look for.
  if (q[0] == q[1] && q[0] == q[2] && q[0] == q[3]) return TermCell{U' ', fg, to_terminal(q[0], depth)};
  auto group_colour = [&](int mask, bool inked) {
    Sum s;
    for (std::size_t i = 0; i < 4; ++i) {
      if ((((mask >> i) & 1) != 0) == inked) s.add(q[i]);
    }
    return g.snap(s.mean());
  };
  int best_mask = 0;
  int best_error = -1;
  for (int mask = 0; mask < 15; ++mask) {
    const Rgb2 ink = group_colour(mask, true), paper = group_colour(mask, false);
    int error = 0;
    for (std::size_t i = 0; i < 4; ++i) error += distance(q[i], ((mask >> i) & 1) ? ink : paper);
    if (best_error < 0 || error < best_error) {
      best_error = error;
      best_mask = mask;
    }
  }
  const int ink = to_terminal(group_colour(best_mask, true), depth);
  const int paper = to_terminal(group_colour(best_mask, false), depth);
  if (best_mask == 0 || ink == paper) return TermCell{U' ', fg, paper};
  // A set without block characters has no other one-cell shape for a split
  // cell (its own squares and triangles take two): the cell is the colour of
  // the larger part, and of an even split the part the mean colour loses, so
  // that a thin shape such as a wedge beside the answer box still shows.
  if (!blocks) {
    const int inked = std::popcount(static_cast<unsigned>(best_mask));
    if (inked != 2) return TermCell{U' ', fg, inked > 2 ? ink : paper};
    const bool ink_lost = distance(group_colour(best_mask, true), g.whole) >=
                          distance(group_colour(best_mask, false), g.whole);
    return TermCell{U' ', fg, ink_lost ? ink : paper};
  }
  return TermCell{QUADRANTS[best_mask], ink, paper};
}

int rgb_colour(int index, ColourDepth depth) { return to_terminal(rgb2_of(index), depth); }

// The RGB value of one of xterm's 256 colours from 16 up.
int xterm_rgb(int number) {
  if (number >= 232) {
    const int grey = 8 + 10 * (number - 232);
    return grey << 16 | grey << 8 | grey;
  }
  const int n = number - 16;
  return CUBE_LEVELS[n / 36] << 16 | CUBE_LEVELS[n / 6 % 6] << 8 | CUBE_LEVELS[n % 6];
}

// Without colours, only what must be seen: black ink is nothing, red ink
// and reverse video stand out, every other ink is plain, graphics blank.
TermCell monochrome_cell(const pc98::TextCell& cell, char32_t ch, bool visible) {
  const int colour = pc98::attribute_colour(cell.attr);
  const bool reverse = (cell.attr & pc98::ATTR_REVERSE) != 0;
  if (!visible || colour == 0 || (ch == U' ' && !reverse)) return TermCell{};
  return TermCell{ch, 0, 0, reverse || colour == RED};
}

}  // namespace

int terminal_colour(int red, int green, int blue, ColourDepth depth) {
  if (depth == ColourDepth::None) return 0;
  // The colours of the 256 but exact, so that the picture looks the same
  // whatever the terminal's palette holds.
  if (depth == ColourDepth::Direct) return xterm_rgb(terminal_colour(red, green, blue, ColourDepth::Colours256));
  if (depth == ColourDepth::Basic) {
    // curses numbers its colours with red in bit 0 and blue in bit 2; the
    // bright ones follow, from 8. Black has no bright form here.
    const int colour = (red >= 128 ? 1 : 0) | (green >= 128 ? 2 : 0) | (blue >= 128 ? 4 : 0);
    return colour != 0 && std::max({red, green, blue}) >= 192 ? colour + 8 : colour;
  }
  const int r = nearest_cube_step(red), g = nearest_cube_step(green), b = nearest_cube_step(blue);
  const int cube_error = square(CUBE_LEVELS[r] - red) + square(CUBE_LEVELS[g] - green) + square(CUBE_LEVELS[b] - blue);
  // The grey ramp 232-255 runs 8, 18, ..., 238.
  const int mean = (red + green + blue) / 3;
  const int step = mean < 8 ? 0 : mean > 238 ? 23 : (mean - 8 + 5) / 10;
  const int grey = 8 + 10 * step;
  const int grey_error = square(grey - red) + square(grey - green) + square(grey - blue);
  return grey_error < cube_error ? 232 + step : 16 + 36 * r + 6 * g + b;
}

TermCell term_cell_at(const pc98::Screen& screen, int cell_x, int cell_y, ColourDepth depth, bool blocks) {
  using pc98::CellPart;
  auto shown = [&](const pc98::TextCell& c) { return screen.text_display && (c.attr & pc98::ATTR_SHOWN) != 0; };
  const pc98::TextCell& cell = screen.cell(cell_x, cell_y);
  const int text = rgb_colour(pc98::attribute_colour(cell.attr), depth);
  const Graphics g = graphics_under(screen, cell_x, cell_y);
  // The two halves of a full-width character go together; a half without
  // its other half shows the replacement sign on its own.
  char32_t ch = view::decode_sjis(cell.code);
  bool visible = shown(cell);
  if (cell.part == CellPart::Lead) {
    const bool paired = cell_x + 1 < pc98::TEXT_COLUMNS && screen.cell(cell_x + 1, cell_y).part == CellPart::Trail;
    if (!paired) ch = U'\uFFFD';
  } else if (cell.part == CellPart::Trail) {
    const pc98::TextCell* lead = cell_x > 0 ? &screen.cell(cell_x - 1, cell_y) : nullptr;
    if (lead != nullptr && lead->part == CellPart::Lead) {
      ch = 0;
      visible = shown(*lead);
    } else {
      ch = U'\uFFFD';
    }
  }
  if (depth == ColourDepth::None) return monochrome_cell(cell, ch, visible);
  if (visible && (cell.attr & pc98::ATTR_REVERSE) != 0) {
    // Reverse video lights the cell in the text colour; the character's
    // strokes let the graphics through.
    return TermCell{ch, to_terminal(g.snap(g.whole), depth), text};
  }
  if (!visible || ch == U' ') return graphics_cell(g, text, depth, blocks);
  return TermCell{ch, text, to_terminal(g.snap(g.whole), depth)};
}

CellPlace cursor_place(const pc98::Screen& screen, bool can_hide_cursor) {
  if (screen.cursor_visible || can_hide_cursor) return CellPlace{screen.cursor_cell_x, screen.cursor_cell_y};
  return CellPlace{screen.text_position_cell_x, screen.text_position_cell_y};
}

void compose_cells(const pc98::Screen& screen, ColourDepth depth, CellFrame& frame, bool blocks) {
  for (int cell_y = 0; cell_y < pc98::TEXT_ROWS; ++cell_y) {
    for (int cell_x = 0; cell_x < pc98::TEXT_COLUMNS; ++cell_x) {
      frame[static_cast<std::size_t>(cell_y * pc98::TEXT_COLUMNS + cell_x)] =
          term_cell_at(screen, cell_x, cell_y, depth, blocks);
    }
  }
}

}  // namespace host::terminal
