#include "app/page_words.h"

#include <optional>

#include "drill/drill.h"
#include "drill/score.h"
#include "glyph/font.h"
#include "glyph/painter.h"

namespace app {

namespace {

// Whether the glyph's ink, and only its ink, is at column (counted from 1, as
// the drill places glyphs) of the glyph rows.
bool shows(const pc98::Screen& screen, const glyph::Glyph& g, int column) {
  for (int r = 0; r < glyph::GLYPH_ROWS; ++r) {
    for (int c = 0; c < g.width; ++c) {
      const bool ink = screen.cell(column - 1 + c, glyph::GLYPH_TOP_ROW - 1 + r).code == '#';
      if (ink != (g.row(r)[c] == '#')) return false;
    }
  }
  return true;
}

std::optional<int> digit_at(const pc98::Screen& screen, int column) {
  for (int d = 0; d < 10; ++d) {
    if (shows(screen, glyph::glyph_digit[static_cast<std::size_t>(d)], column)) return d;
  }
  return std::nullopt;
}

// The drill's numbers (0-100) in digits.
std::string digits(int n) {
  std::string out;
  if (n >= 100) out += static_cast<char>('0' + n / 100);
  if (n >= 10) out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
  return out;
}

// A place of the score, where a blank stands for a leading zero.
std::optional<int> score_place(const pc98::Screen& screen, int column) {
  return shows(screen, glyph::glyph_blank, column) ? 0 : digit_at(screen, column);
}

}  // namespace

std::string big_glyph_words(const pc98::Screen& screen) {
  if (shows(screen, glyph::glyph_points, drill::SCORE_UNIT_COLUMN)) {
    const auto hundreds = score_place(screen, drill::SCORE_HUNDREDS_COLUMN);
    const auto tens = score_place(screen, drill::SCORE_TENS_COLUMN);
    const auto ones = digit_at(screen, drill::SCORE_ONES_COLUMN);
    if (!hundreds || !tens || !ones) return {};
    return digits(*hundreds * 100 + *tens * 10 + *ones) + std::string(MSG_POINTS.sjis);
  }
  const auto left = digit_at(screen, glyph::LEFT_OPERAND_COLUMN);
  const auto right = digit_at(screen, glyph::RIGHT_OPERAND_COLUMN);
  const bool open = shows(screen, glyph::glyph_times, glyph::TIMES_COLUMN) &&
                    shows(screen, glyph::glyph_equals, glyph::EQUALS_COLUMN) &&
                    shows(screen, glyph::glyph_blank, glyph::ANSWER_TENS_COLUMN) &&
                    shows(screen, glyph::glyph_blank, glyph::ANSWER_ONES_COLUMN);
  if (!left || !right || !open) return {};
  return digits(*left) + std::string(MSG_TIMES_ASKED.sjis) + digits(*right) + std::string(MSG_ASKED.sjis);
}

std::vector<host::browser::TextField> page_fields() { return {{drill::ANSWER_FIELD_COLUMN, drill::ANSWER_FIELD_ROW}}; }

}  // namespace app
