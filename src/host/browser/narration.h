// What the page tells a screen reader: at each picture, the words that came
// onto the screen since the one before, as a seeing pupil would read them, in
// Shift-JIS (the page decodes them). Words written in text are read off the
// text layer here; what the big glyphs say (the question, the score) is told
// by the program that draws them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pc98/screen.h"

namespace host::browser {

// Words the program reads off a screen in Shift-JIS (what its big glyphs
// say, where it stands), "" when it has none for that screen.
using ScreenWords = std::string (*)(const pc98::Screen&);

// Where a field of the program's starts, which is words of its own even right
// beside other text: column and row counted from 1, as the program places
// text.
struct TextField {
  int column;
  int row;
  // Said when the field is emptied and nothing else is new, as when its last
  // character is taken back; nothing said when none.
  std::string_view emptied = {};
};

// The Shift-JIS bytes a text cell shows: "" for one that shows nothing and
// for the right half of a full-width character.
std::string shown_bytes(const pc98::TextCell& cell);

class Narrator {
 public:
  Narrator(ScreenWords glyph_words, std::vector<TextField> fields)
      : glyph_words_(glyph_words), fields_(std::move(fields)) {}

  // The words that are new on this screen, "" when nothing new shows.
  std::string news(const pc98::Screen& screen);

 private:
  // Text standing apart from the rest of its row, from the cell it starts in.
  struct Phrase {
    int cell_y;
    int cell_x;
    std::string text;
    friend bool operator==(const Phrase&, const Phrase&) = default;
  };
  std::vector<Phrase> phrases(const pc98::Screen& screen) const;
  bool starts_field(int cell_x, int cell_y) const;

  ScreenWords glyph_words_;
  std::vector<TextField> fields_;
  std::string glyphs_said_;
  std::vector<Phrase> shown_;
};

}  // namespace host::browser
