// Reading the big glyphs back off any picture of the screen: the machine's
// text cells, a tmux pane, a window's pixels. A picture is given as
// char_at(column, row), both from 1, the character its cell shows (' ' for an
// empty one); the glyphs are matched against the font they were painted in.
// The page's narrator reads the drill so, and so do the tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <ostream>

#include "glyph/font.h"
#include "glyph/painter.h"
#include "pc98/screen.h"

namespace glyph {

struct Operands {
  int left, right;
  friend bool operator==(const Operands&, const Operands&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Operands& o) { return out << o.left << " x " << o.right; }
};

// The machine's screen as a picture: a cell's byte, or DEL for a cell that
// holds no ASCII.
inline auto screen_cells(const pc98::Screen& screen) {
  return [&screen](int column, int row) {
    const std::uint16_t code = screen.cell(column - 1, row - 1).code;
    return code < 0x80 ? static_cast<char>(code) : '\x7f';
  };
}

// True when the glyph, and only it, stands at (column, top_row).
template <class CharAt>
bool glyph_in(const CharAt& char_at, const Glyph& g, int column, int top_row = GLYPH_TOP_ROW) {
  for (int r = 0; r < GLYPH_ROWS; ++r) {
    for (int c = 0; c < g.width; ++c) {
      if (char_at(column + c, top_row + r) != g.row(r)[c]) return false;
    }
  }
  return true;
}

// The digit in the slot at column, or nothing when it holds none.
template <class CharAt>
std::optional<int> digit_in(const CharAt& char_at, int column) {
  for (int d = 0; d < 10; ++d) {
    if (glyph_in(char_at, glyph_digit[static_cast<std::size_t>(d)], column)) return d;
  }
  return std::nullopt;
}

// The number in the slots at `columns`, the highest place first, written as
// the drill writes its numbers: blanks for the places above the first digit,
// which is no 0 unless it is the last. Nothing for slots that hold anything else.
template <class CharAt>
std::optional<int> number_in(const CharAt& char_at, std::initializer_list<int> columns) {
  int value = 0;
  bool started = false;
  std::size_t place = 0;
  for (const int column : columns) {
    const bool last = ++place == columns.size();
    if (!started && !last && glyph_in(char_at, glyph_blank, column)) continue;
    const std::optional<int> d = digit_in(char_at, column);
    if (!d || (!started && *d == 0 && !last)) return std::nullopt;
    started = true;
    value = value * 10 + *d;
  }
  return value;
}

// The question, read off its two operand glyphs.
template <class CharAt>
std::optional<Operands> question_in(const CharAt& char_at) {
  const auto left = digit_in(char_at, LEFT_OPERAND_COLUMN);
  const auto right = digit_in(char_at, RIGHT_OPERAND_COLUMN);
  if (!left || !right) return std::nullopt;
  return Operands{*left, *right};
}

// The question with its times and equals signs, whatever its answer slots hold.
template <class CharAt>
std::optional<Operands> equation_in(const CharAt& char_at) {
  if (!glyph_in(char_at, glyph_times, TIMES_COLUMN) || !glyph_in(char_at, glyph_equals, EQUALS_COLUMN)) {
    return std::nullopt;
  }
  return question_in(char_at);
}

// The question while it waits for its answer: both answer slots blank.
template <class CharAt>
std::optional<Operands> open_question_in(const CharAt& char_at) {
  if (!glyph_in(char_at, glyph_blank, ANSWER_TENS_COLUMN) || !glyph_in(char_at, glyph_blank, ANSWER_ONES_COLUMN)) {
    return std::nullopt;
  }
  return equation_in(char_at);
}

}  // namespace glyph
