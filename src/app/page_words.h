// What the page's screen reader needs to know of the drill: what its big
// glyphs say (the question while it waits for its answer, the final score),
// and where its answer field is.
#pragma once

#include <string>
#include <vector>

#include "host/browser/narration.h"
#include "pc98/screen.h"

namespace app {

// In Shift-JIS: "3 × 4 は？" for an open question, "66点" for the score,
// "" for any other screen.
std::string big_glyph_words(const pc98::Screen& screen);

// The answer field, right beside its label.
std::vector<host::browser::TextField> page_fields();

}  // namespace app
