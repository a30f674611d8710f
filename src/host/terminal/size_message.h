// What the terminal shows instead of the drill while it is smaller than the
// machine's screen: a sentence that asks for the size, wrapped over the rows
// there are, or as much of the size as fits.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "pc98/sjis.h"

namespace host::terminal {

// The message's Japanese words.
inline constexpr pc98::SjisText MSG_TERMINAL_SIZE{"\x92\x5B\x96\x96\x82\xCC\x91\xE5\x82\xAB\x82\xB3\x82\xF0",
                                                  "端末の大きさを"};
inline constexpr pc98::SjisText MSG_AT_LEAST{"\x88\xC8\x8F\xE3\x82\xC9", "以上に"};
inline constexpr pc98::SjisText MSG_PLEASE{"\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2", "してください"};
inline constexpr pc98::SjisText MSG_NOW{"\x81\x69\x8D\xA1\x82\xCD", "（今は"};
inline constexpr pc98::SjisText MSG_CLOSE{"\x81\x6A", "）"};
inline constexpr std::array SIZE_MESSAGE_WORDS = {MSG_TERMINAL_SIZE, MSG_AT_LEAST, MSG_PLEASE, MSG_NOW, MSG_CLOSE};

// The lines to centre on a terminal of `columns` x `rows`; none is wider
// than `columns` characters and there are at most `rows` of them.
std::vector<std::string> size_message(int columns, int rows);

// The width of UTF-8 text on the terminal: one column a character.
int text_width(const std::string& s);

}  // namespace host::terminal
