// What one terminal cell shows of the machine's two layers: the character of
// the text layer in its colour, or the graphics beneath drawn with a block
// character. Pure, so that tests check it without a terminal.
#pragma once

#include <array>
#include <cstdint>

#include "pc98/screen.h"
#include "view/sjis.h"

namespace host::terminal {

// How many colours the terminal has: none, the sixteen basic ones (curses'
// eight and their bright forms, 8-15, which a terminal of only eight shows
// in bold), the 256 of xterm and its kin (cube and grey ramp), or any RGB
// colour (direct colour, where a colour number is 0xRRGGBB).
enum class ColourDepth : std::uint8_t { None, Basic, Colours256, Direct };

struct TermCell {
  char32_t ch = U' ';  // 0 on the right half of a full-width character
  int fg = 0;          // terminal colour numbers
  int bg = 0;
  // Without colours: shown in reverse video (or bold), for the machine's
  // reverse video and for red ink, which must still stand out.
  bool inverse = false;
  friend bool operator==(const TermCell&, const TermCell&) = default;
};

// True when the two cells look the same: a blank shows no foreground.
constexpr bool same_look(const TermCell& a, const TermCell& b) {
  return a.ch == b.ch && a.bg == b.bg && a.inverse == b.inverse && (a.ch == U' ' || a.fg == b.fg);
}

using CellFrame = std::array<TermCell, pc98::TEXT_COLUMNS * pc98::TEXT_ROWS>;

// The terminal colour nearest to an RGB colour.
int terminal_colour(int red, int green, int blue, ColourDepth depth);

// The cell (cell_x, cell_y), both from 0. Without `blocks` (a terminal whose
// character set has no block characters), a cell of graphics is one
// colour: its larger part's, or of an even split the part its mean loses.
TermCell term_cell_at(const pc98::Screen& screen, int cell_x, int cell_y, ColourDepth depth, bool blocks = true);
// The cell, both from 0, where the terminal's cursor stands for `screen`:
// the machine's cursor, or for a hidden one on a terminal that cannot hide
// it, the text position, where the pupil's next key shows.
struct CellPlace {
  int cell_x = 0, cell_y = 0;
  friend bool operator==(const CellPlace&, const CellPlace&) = default;
};
CellPlace cursor_place(const pc98::Screen& screen, bool can_hide_cursor);

void compose_cells(const pc98::Screen& screen, ColourDepth depth, CellFrame& frame, bool blocks = true);

}  // namespace host::terminal
