// What the page tells a screen reader: at each picture, the words that came
// onto the screen since the one before, as a seeing pupil would read them, in
// Shift-JIS (the page decodes them). Words written in text are read off the
// text layer here; what the big glyphs say (the question, the score) is told
// by the program that draws them.
#pragma once

#include <string>
#include <vector>

#include "pc98/screen.h"

namespace host::browser {

// The big glyphs' words on a screen in Shift-JIS, "" when they say nothing.
using GlyphWords = std::string (*)(const pc98::Screen&);

class Narrator {
 public:
  explicit Narrator(GlyphWords glyph_words) : glyph_words_(glyph_words) {}

  // The words that are new on this screen, "" when nothing new shows.
  std::string news(const pc98::Screen& screen);

 private:
  // Text standing apart from the rest of its row.
  struct Phrase {
    int row;
    int column;
    std::string text;
    friend bool operator==(const Phrase&, const Phrase&) = default;
  };
  static std::vector<Phrase> phrases(const pc98::Screen& screen);

  GlyphWords glyph_words_;
  std::string glyphs_said_;
  std::vector<Phrase> shown_;
};

}  // namespace host::browser
