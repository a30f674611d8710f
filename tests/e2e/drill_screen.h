// The drill's screen as read off a tmux pane: the big glyphs of the question,
// the counts, the answer field and the score.
#pragma once

#include <cctype>
#include <optional>
#include <ostream>
#include <string>

#include "drill/score.h"
#include "glyph/font.h"
#include "glyph/painter.h"
#include "support/glyph_reading.h"
#include "tmux_pane.h"

namespace e2e {

using test::Pair;

// The character a pane's cell shows (column and row from 1), for the glyph
// readers: its byte, or DEL for anything but one ASCII character.
inline auto cells(const Grid& g) {
  return [&g](int column, int row) {
    const std::string& ch = g.at(column, row).ch;
    return ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80 ? ch[0] : '\x7f';
  };
}

inline bool glyph_at(const Grid& g, const glyph::Glyph& glyph, int column) {
  return test::glyph_in(cells(g), glyph, column);
}

// The question on screen, with both answer slots blank: ready for an answer.
inline std::optional<Pair> open_question(const Grid& g) { return glyph::open_question_in(cells(g)); }

namespace colours {
inline constexpr int WHITE = 231, RED = 196, YELLOW = 226, DARK_BLUE = 18, BLACK = 16;
}  // namespace colours

// The colour of the first "#" of the left operand's glyph; -1 when there is none.
inline int question_colour(const Grid& g) {
  for (int r = 2; r <= 21; ++r) {
    for (int c = 1; c <= 11; ++c) {
      if (g.at(c, r).ch == "#") return g.at(c, r).fg;
    }
  }
  return -1;
}

// The digits as the answer field echoes them: full-width, two cells each.
inline std::string full_width(const std::string& digits) {
  std::string out;
  for (const char d : digits) out += {'\xEF', '\xBC', static_cast<char>(0x90 + (d - '0'))};
  return out;
}

// What the drill's screen shows. read_drill() gives nothing when anything is
// out of place: a label missing or moved, a character where the drill writes
// none, a count that is not a number, an answer field holding anything but
// up to two digits from its left.
struct DrillView {
  Pair question;
  int right = 0, wrong = 0;  // 0 too while the count is not written yet
  std::string field;         // the echoed digits, in ASCII
  bool asking_to_quit = false;
};

namespace detail {

inline bool blank(const Grid& g, int column, int row, int cells) {
  return g.text(column, row, cells) == std::string(static_cast<std::size_t>(cells), ' ');
}

// A count after its label, up to the column where the row's next text starts.
inline std::optional<int> count_at(const Grid& g, int row, int end_column) {
  constexpr int COUNT_COLUMN = 13;
  int count = 0, column = COUNT_COLUMN;
  for (; column < end_column && g.at(column, row).ch.size() == 1 && std::isdigit(g.at(column, row).ch[0]) != 0;
       ++column) {
    count = count * 10 + (g.at(column, row).ch[0] - '0');
  }
  if (!blank(g, column, row, end_column - column)) return std::nullopt;
  return count;
}

}  // namespace detail

inline std::optional<DrillView> read_drill(const Grid& g) {
  constexpr int COLUMNS = 80;
  const auto question = glyph::equation_in(cells(g));
  if (!question) return std::nullopt;
  for (int row = glyph::GLYPH_TOP_ROW; row < glyph::GLYPH_TOP_ROW + glyph::GLYPH_ROWS; ++row) {
    for (int column = 1; column <= COLUMNS; ++column) {
      if (g.at(column, row).ch != "#" && g.at(column, row).ch != " ") return std::nullopt;
    }
  }
  if (!detail::blank(g, 1, 1, COLUMNS) || !detail::blank(g, 1, 24, COLUMNS) || g.text(1, 22, 12) != "せいかい数：" ||
      g.text(1, 23, 12) != "まちがい数：" || g.text(50, 23, 20) != "答えを入れて下さい。" ||
      g.text(1, 25, 10) != "Ｆ１：終了" || !detail::blank(g, 11, 25, 5) || !detail::blank(g, 44, 25, 37)) {
    return std::nullopt;
  }
  const auto right_count = detail::count_at(g, 22, COLUMNS + 1),
             wrong_count = detail::count_at(g, 23, 49);  // the box's left wedge at 49
  if (!right_count || !wrong_count) return std::nullopt;
  DrillView view{*question, *right_count, *wrong_count, "", false};
  constexpr int FIELD_COLUMN = 70;
  for (int column = FIELD_COLUMN; column < FIELD_COLUMN + 4; column += 2) {
    const std::string cell = g.text(column, 23, 2);
    bool digit = false;
    for (char d = '0'; d <= '9' && !digit; ++d) {
      if (cell == full_width(std::string(1, d)) &&
          view.field.size() == static_cast<std::size_t>(column - FIELD_COLUMN) / 2) {
        view.field += d;
        digit = true;
      }
    }
    if (!digit && cell != "  ") return std::nullopt;
  }
  const std::string prompt = g.text(16, 25, 28);
  view.asking_to_quit = prompt == "終了してようですか（Ｙ／Ｎ）";
  if (!view.asking_to_quit && prompt != std::string(28, ' ')) return std::nullopt;
  return view;
}

// The score screen: the share of right answers in big digits, then 点.
inline bool score_shown(const Grid& g, int score) { return drill::score_in(cells(g)) == score; }

// What the terminal front end shows instead of the drill while the terminal is too small.
inline std::string size_message(int columns, int rows) {
  return "Please make the terminal at least 80 x 25 (now " + std::to_string(columns) + " x " + std::to_string(rows) +
         ").";
}

}  // namespace e2e
