// What the page's screen reader needs to know of the drill: what its big
// glyphs say (the question while it waits for its answer, the final score),
// where its answer field is, and where the drill stands.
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
// Where the drill stands, and the answer field once emptied.
inline constexpr pc98::SjisText MSG_QUESTION_IS{"\x82\xe0\x82\xf1\x82\xbe\x82\xa2\x81\x46", "もんだい："};
inline constexpr pc98::SjisText MSG_ANSWER_IS{"\x82\xb1\x82\xbd\x82\xa6\x81\x46", "こたえ："};
inline constexpr pc98::SjisText MSG_NO_ANSWER{"\x82\xb1\x82\xbd\x82\xa6\x81\x46\x82\xc8\x82\xb5", "こたえ：なし"};
inline constexpr std::array PAGE_WORDS = {MSG_TIMES_ASKED, MSG_ASKED,     MSG_POINTS,
                                          MSG_QUESTION_IS, MSG_ANSWER_IS, MSG_NO_ANSWER};

// In Shift-JIS: "3 × 4 は？" for an open question, "66点" for the score,
// "" for any other screen.
std::string big_glyph_words(const pc98::Screen& screen);

// The answer field, right beside its label, which says when it is emptied.
std::vector<host::browser::TextField> page_fields();

// In Shift-JIS, where the drill stands, for a screen reader to find at any
// time: on the drill's screen "もんだい：3 × 4 こたえ：１２ せいかい数：1
// まちがい数：0" (the question whatever its answer slots show, the answer
// field as typed, the counts as 0 until the drill shows them); "66点" on the
// score's; "" on any other.
std::string page_status(const pc98::Screen& screen);

}  // namespace app
