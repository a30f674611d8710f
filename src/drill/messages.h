// Every Japanese text of the drill, once, as the Shift-JIS bytes it writes,
// with the same text readable beside it (a test checks that the two agree).
#pragma once

#include <array>
#include <string_view>

#include "pc98/sjis.h"

namespace drill {

using pc98::SjisText;

inline constexpr SjisText MSG_ENTER_ANSWER{"\x93\x9a\x82\xa6\x82\xf0\x93\xfc\x82\xea\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42",
                                           "答えを入れて下さい。"};
inline constexpr SjisText MSG_CORRECT_LABEL{"\x82\xb9\x82\xa2\x82\xa9\x82\xa2\x90\x94\x81\x46", "せいかい数："};
inline constexpr SjisText MSG_WRONG_LABEL{"\x82\xdc\x82\xbf\x82\xaa\x82\xa2\x90\x94\x81\x46", "まちがい数："};
inline constexpr SjisText MSG_F1_QUITS{"\x82\x65\x82\x50\x81\x46\x8f\x49\x97\xb9", "Ｆ１：終了"};
inline constexpr SjisText MSG_CORRECT_COUNT{"\x82\xb9\x82\xa2\x82\xa9\x82\xa2\x90\x94\x81\x46%d", "せいかい数：%d"};
inline constexpr SjisText MSG_WRONG_COUNT{"\x82\xdc\x82\xbf\x82\xaa\x82\xa2\x90\x94\x81\x46%d", "まちがい数：%d"};
// The prompt's wording is the original program's own and is kept as it was.
inline constexpr SjisText MSG_QUIT_PROMPT{
    "\x8f\x49\x97\xb9\x82\xb5\x82\xc4\x82\xe6\x82\xa4\x82\xc5\x82\xb7\x82\xa9\x81\x69\x82\x78\x81\x5e\x82\x6d\x81\x6a",
    "終了してようですか（Ｙ／Ｎ）"};
// 28 blanks: exactly the 14 full-width characters of the prompt.
inline constexpr std::string_view QUIT_PROMPT_BLANKS = "                            ";

inline constexpr std::array ALL_MESSAGES = {MSG_ENTER_ANSWER, MSG_CORRECT_LABEL, MSG_WRONG_LABEL,  MSG_F1_QUITS,
                                            MSG_CORRECT_COUNT, MSG_WRONG_COUNT,   MSG_QUIT_PROMPT};

}  // namespace drill
