// What the drill's big glyphs say, for the page's screen reader: the
// question while it waits for its answer, and the final score.
#pragma once

#include <string>

#include "pc98/screen.h"

namespace app {

// In Shift-JIS: "3 × 4 は？" for an open question, "66点" for the score,
// "" for any other screen.
std::string big_glyph_words(const pc98::Screen& screen);

}  // namespace app
