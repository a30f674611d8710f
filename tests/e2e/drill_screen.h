// The drill's screen as read off a tmux pane: the big glyphs of the question.
#pragma once

#include <optional>
#include <string>

#include "glyph/font.h"
#include "tmux_pane.h"

namespace e2e {

inline bool glyph_at(const Grid& g, const glyph::Glyph& glyph, int column) {
  for (int r = 0; r < glyph::GLYPH_ROWS; ++r) {
    if (g.text(column, 2 + r, glyph.width) != std::string(glyph.row(r), static_cast<std::size_t>(glyph.width))) {
      return false;
    }
  }
  return true;
}

inline std::optional<int> digit_at(const Grid& g, int column) {
  for (int d = 0; d < 10; ++d) {
    if (glyph_at(g, glyph::glyph_digit[static_cast<std::size_t>(d)], column)) return d;
  }
  return std::nullopt;
}

struct Pair {
  int left, right;
  friend bool operator==(const Pair&, const Pair&) = default;
};

// The question on screen, with both answer slots blank: ready for an answer.
inline std::optional<Pair> open_question(const Grid& g) {
  const auto left = digit_at(g, 1), right = digit_at(g, 31);
  if (!left || !right || !glyph_at(g, glyph::glyph_blank, 57) || !glyph_at(g, glyph::glyph_blank, 68)) {
    return std::nullopt;
  }
  return Pair{*left, *right};
}

}  // namespace e2e
