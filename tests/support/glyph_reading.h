// Reading the drill's big glyphs off any picture of its screen: the virtual
// machine's text cells, a tmux pane, a window's pixels. Each gives the
// character it sees in a text cell; the glyphs are matched against the
// drill's own font.
#pragma once

#include <optional>
#include <ostream>

#include "drill/score.h"
#include "glyph/font.h"
#include "glyph/painter.h"

namespace test {

struct Pair {
  int left, right;
  friend bool operator==(const Pair&, const Pair&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Pair& p) { return out << p.left << " x " << p.right; }
};

// True when the glyph stands at (column, top_row), both from 1: char_at(column,
// row) gives the character of a cell, ' ' for an empty one.
template <class CharAt>
bool glyph_in(const CharAt& char_at, const glyph::Glyph& g, int column, int top_row = glyph::GLYPH_TOP_ROW) {
  for (int r = 0; r < glyph::GLYPH_ROWS; ++r) {
    for (int c = 0; c < g.width; ++c) {
      if (char_at(column + c, top_row + r) != g.row(r)[c]) return false;
    }
  }
  return true;
}

// The digit in the 11-column slot at column, or nothing when it holds none.
template <class CharAt>
std::optional<int> digit_in(const CharAt& char_at, int column) {
  for (int d = 0; d < 10; ++d) {
    if (glyph_in(char_at, glyph::glyph_digit[static_cast<std::size_t>(d)], column)) return d;
  }
  return std::nullopt;
}

// The question, read off its two operand glyphs.
template <class CharAt>
std::optional<Pair> question_in(const CharAt& char_at) {
  const auto left = digit_in(char_at, glyph::LEFT_OPERAND_COLUMN);
  const auto right = digit_in(char_at, glyph::RIGHT_OPERAND_COLUMN);
  if (!left || !right) return std::nullopt;
  return Pair{*left, *right};
}

// True when the score's slots show `score` and then 点.
template <class CharAt>
bool score_in(const CharAt& char_at, int score) {
  const auto digit = [](int d) { return glyph::glyph_digit[static_cast<std::size_t>(d)]; };
  return glyph_in(char_at, score == 100 ? digit(1) : glyph::glyph_blank, drill::SCORE_HUNDREDS_COLUMN) &&
         glyph_in(char_at, score < 10 ? glyph::glyph_blank : digit(score / 10 % 10), drill::SCORE_TENS_COLUMN) &&
         glyph_in(char_at, digit(score % 10), drill::SCORE_ONES_COLUMN) &&
         glyph_in(char_at, glyph::glyph_points, drill::SCORE_UNIT_COLUMN);
}

}  // namespace test
