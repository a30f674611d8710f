#include "app/page_words.h"

#include <optional>

#include "drill/drill.h"
#include "drill/score.h"
#include "glyph/reading.h"

namespace app {

namespace {

// The drill's numbers (0-100) in digits.
std::string digits(int n) {
  std::string out;
  if (n >= 100) out += static_cast<char>('0' + n / 100);
  if (n >= 10) out += static_cast<char>('0' + n / 10 % 10);
  out += static_cast<char>('0' + n % 10);
  return out;
}

}  // namespace

std::string big_glyph_words(const pc98::Screen& screen) {
  const auto cells = glyph::screen_cells(screen);
  if (const std::optional<int> score = drill::score_in(cells)) return digits(*score) + std::string(MSG_POINTS.sjis);
  if (const std::optional<glyph::Operands> q = glyph::open_question_in(cells)) {
    return digits(q->left) + std::string(MSG_TIMES_ASKED.sjis) + digits(q->right) + std::string(MSG_ASKED.sjis);
  }
  return {};
}

std::vector<host::browser::TextField> page_fields() { return {{drill::ANSWER_FIELD_COLUMN, drill::ANSWER_FIELD_ROW}}; }

}  // namespace app
