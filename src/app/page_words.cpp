/*
 * Reads the drill's text screen back into short Shift-JIS phrases for a screen reader. The score
 * and the operands are recognised from the glyph cells, while the two counts and the typed answer
 * are read as plain text from fixed places. Nothing is kept between calls, so what is said of a
 * screen follows from the screen passed in.
 */
#include "app/page_words.h"

#include <optional>
#include <string_view>

#include "drill/drill.h"
#include "drill/messages.h"
#include "drill/score.h"
#include "glyph/reading.h"

namespace app {

namespace {

// The drill's numbers (0-100) in digits.
std::string digits(int n) {
  // Leading zeros are left out, yet 0 still gives "0": 66 skips the first step, and 100 takes all
  // three as 1, 0, 0.
  std::string out;
  if (n >= 100) out += static_cast<char>('0' + n / 100);
  if (n >= 10) out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
  return out;
}

std::string score_words(int score) { return digits(score) + std::string(MSG_POINTS.sjis); }

// "3 × 4".
std::string operands_words(const glyph::Operands& q) {
  return digits(q.left) + std::string(MSG_TIMES_ASKED.sjis) + digits(q.right);
}

// The text written from (column, row), counted from 1, up to the first cell
// that shows nothing.
std::string text_from(const pc98::Screen& screen, int column, int row) {
  std::string text;
  // Columns and rows count from 1 but cells from 0, so column 70 starts at cell 69.
  for (int cell_x = column - 1; cell_x < pc98::TEXT_COLUMNS; ++cell_x) {
    const pc98::TextCell& cell = screen.cell(cell_x, row - 1);
    // A Trail cell does not end the text: it is stepped over so that reading goes on behind it.
    if (cell.part == pc98::CellPart::Trail) continue;
    const std::string bytes = host::browser::shown_bytes(cell);
    if (bytes.empty()) break;
    text += bytes;
  }
  return text;
}

// A count's row as the drill shows it, with 0 where it shows the label alone;
// "" for a row that does not start with the label.
std::string count_in(const pc98::Screen& screen, int row, std::string_view label) {
  std::string text = text_from(screen, 1, row);
  if (text.substr(0, label.size()) != label) return {};
  // Nothing stands behind the label, so the count is taken as 0; the caller can still tell this
  // from a missing row, which gives "".
  if (text.size() == label.size()) text += '0';
  return text;
}

}  // namespace

std::string big_glyph_words(const pc98::Screen& screen) {
  const auto cells = glyph::screen_cells(screen);
  if (const std::optional<int> score = drill::score_in(cells)) return score_words(*score);
  if (const std::optional<glyph::Operands> q = glyph::open_question_in(cells)) {
    return operands_words(*q) + std::string(MSG_ASKED.sjis);
  }
  return {};
}

std::vector<host::browser::TextField> page_fields() {
  return {{drill::ANSWER_FIELD_COLUMN, drill::ANSWER_FIELD_ROW, MSG_NO_ANSWER.sjis}};
}

std::string page_status(const pc98::Screen& screen) {
  const auto cells = glyph::screen_cells(screen);
  if (const std::optional<int> score = drill::score_in(cells)) return score_words(*score);
  const std::string correct = count_in(screen, drill::CORRECT_ROW, drill::MSG_CORRECT_LABEL.sjis);
  const std::string wrong = count_in(screen, drill::WRONG_ROW, drill::MSG_WRONG_LABEL.sjis);
  // Both labels must be there for this to count as the drill's screen; one alone gives "" too.
  if (correct.empty() || wrong.empty()) return {};
  std::string status;
  if (const std::optional<glyph::Operands> q = glyph::equation_in(cells)) {
    status += std::string(MSG_QUESTION_IS.sjis) + operands_words(*q) + ' ';
  }
  const std::string typed = text_from(screen, drill::ANSWER_FIELD_COLUMN, drill::ANSWER_FIELD_ROW);
  status += typed.empty() ? std::string(MSG_NO_ANSWER.sjis) : std::string(MSG_ANSWER_IS.sjis) + typed;
  return status + ' ' + correct + ' ' + wrong;
}

}  // namespace app
