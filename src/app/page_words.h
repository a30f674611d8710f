// What the page's screen reader needs to know of the drill: what its big
// glyphs say (the question while it waits for its answer, the final score),
// and where its answer field is.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "host/browser/narration.h"
#include "pc98/screen.h"
#include "pc98/sjis.h"

namespace app {

// The words said around the numbers.
inline constexpr pc98::SjisText MSG_TIMES_ASKED{" \x81\x7e ", " × "};
inline constexpr pc98::SjisText MSG_ASKED{" \x82\xcd\x81\x48", " は？"};
inline constexpr pc98::SjisText MSG_POINTS{"\x93\x5f", "点"};
inline constexpr std::array PAGE_WORDS = {MSG_TIMES_ASKED, MSG_ASKED, MSG_POINTS};

// In Shift-JIS: "3 × 4 は？" for an open question, "66点" for the score,
// "" for any other screen.
std::string big_glyph_words(const pc98::Screen& screen);

// The answer field, right beside its label.
std::vector<host::browser::TextField> page_fields();

}  // namespace app
