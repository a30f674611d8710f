#include "host/browser/narration.h"

#include <algorithm>

namespace host::browser {

namespace {

// Two blank cells or more end a phrase; a single one is a space within it.
constexpr int PHRASE_GAP = 2;

}  // namespace

std::string shown_bytes(const pc98::TextCell& cell) {
  if ((cell.attr & pc98::ATTR_SHOWN) == 0 || cell.part == pc98::CellPart::Trail || cell.code == ' ') return {};
  std::string bytes;
  if (cell.code > 0xFF) bytes += static_cast<char>(cell.code >> 8);
  bytes += static_cast<char>(cell.code & 0xFF);
  return bytes;
}

bool Narrator::starts_field(int cell_x, int cell_y) const {
  return std::any_of(fields_.begin(), fields_.end(),
                     [&](const TextField& f) { return f.column == cell_x + 1 && f.row == cell_y + 1; });
}

std::vector<Narrator::Phrase> Narrator::phrases(const pc98::Screen& screen) const {
  std::vector<Phrase> found;
  for (int cell_y = 0; cell_y < pc98::TEXT_ROWS; ++cell_y) {
    int blanks = PHRASE_GAP;
    for (int cell_x = 0; cell_x < pc98::TEXT_COLUMNS; ++cell_x) {
      const pc98::TextCell& cell = screen.cell(cell_x, cell_y);
      if (cell.part == pc98::CellPart::Trail) continue;
      if (starts_field(cell_x, cell_y)) blanks = PHRASE_GAP;
      const std::string bytes = shown_bytes(cell);
      // The big glyphs are rows of '#': their ink, not words.
      if (bytes.empty() || bytes == "#") {
        ++blanks;
        continue;
      }
      if (blanks >= PHRASE_GAP) {
        found.push_back({cell_y, cell_x, {}});
      } else if (blanks > 0) {
        found.back().text += ' ';
      }
      blanks = 0;
      found.back().text += bytes;
    }
  }
  return found;
}

std::string Narrator::news(const pc98::Screen& screen) {
  std::string said;
  const auto say = [&said](std::string_view words) {
    if (!said.empty()) said += ' ';
    said += words;
  };
  std::string glyphs = glyph_words_(screen);
  if (!glyphs.empty() && glyphs != glyphs_said_) say(glyphs);
  glyphs_said_ = std::move(glyphs);

  std::vector<Phrase> now = phrases(screen);
  for (const Phrase& p : now) {
    if (std::find(shown_.begin(), shown_.end(), p) == shown_.end()) say(p.text);
  }
  // A field whose last character was taken back says so, rather than leave
  // the listener with the character it said before. A field emptied beside
  // other news (a new question clears the answer) needs no words of its own.
  if (said.empty()) {
    for (const TextField& f : fields_) {
      const auto in_field = [&f](const Phrase& p) { return p.cell_x + 1 == f.column && p.cell_y + 1 == f.row; };
      if (!f.emptied.empty() && std::any_of(shown_.begin(), shown_.end(), in_field) &&
          std::none_of(now.begin(), now.end(), in_field)) {
        say(f.emptied);
      }
    }
  }
  shown_ = std::move(now);
  return said;
}

}  // namespace host::browser
