// Every Japanese text of the record screen, once, as the Shift-JIS bytes it
// writes, with the same text readable beside it (a test checks that the two
// agree). Short words a pupil of seven reads, nearly all in hiragana.
//
// The marks are characters every terminal shows two cells wide; the rounder
// marks (a double circle, a circle, a cross) are of ambiguous width, one cell
// in many terminals, which would break the table's columns there.
#pragma once

#include <array>

#include "pc98/sjis.h"

namespace record {

using pc98::SjisText;

inline constexpr SjisText WORD_TITLE{"\x8b\xe3\x8b\xe3\x82\xcc\x20\x82\xab\x82\xeb\x82\xad", "九九の きろく"};
inline constexpr SjisText WORD_ANY_KEY{
    "\x83\x4c\x81\x5b\x82\xf0\x20\x82\xa8\x82\xb7\x82\xc6\x20\x82\xa8\x82\xed\x82\xe8\x82\xdc\x82\xb7",
    "キーを おすと おわります"};
inline constexpr SjisText WORD_NEVER_ASKED{"\x82\xdc\x82\xbe", "まだ"};
inline constexpr SjisText WORD_RIGHT_FIRST_TIME{"\x82\xb7\x82\xae\x20\x82\xb9\x82\xa2\x82\xa9\x82\xa2",
                                                "すぐ せいかい"};
inline constexpr SjisText WORD_RIGHT_AFTER_RETRY{
    "\x82\xe2\x82\xe8\x82\xc8\x82\xa8\x82\xb5\x82\xc4\x20\x82\xb9\x82\xa2\x82\xa9\x82\xa2", "やりなおして せいかい"};
inline constexpr SjisText WORD_MISSED{"\x82\xdc\x82\xbf\x82\xaa\x82\xa2", "まちがい"};
inline constexpr SjisText MARK_NEVER_ASKED{"\x81\x45", "・"};
inline constexpr SjisText MARK_RIGHT_FIRST_TIME{"\x81\x5a", "〇"};
inline constexpr SjisText MARK_RIGHT_AFTER_RETRY{"\x82\x8f", "ｏ"};
inline constexpr SjisText MARK_MISSED{"\x82\x77", "Ｘ"};
inline constexpr SjisText WORD_DAYS{"\x82\xea\x82\xf1\x82\xb5\x82\xe3\x82\xa4\x82\xb5\x82\xbd\x20\x93\xfa",
                                    "れんしゅうした 日"};
inline constexpr SjisText WORD_SESSIONS{"\x82\xe2\x82\xc1\x82\xbd\x20\x82\xa9\x82\xa2\x82\xb7\x82\xa4",
                                        "やった かいすう"};
inline constexpr SjisText WORD_ANSWERS{"\x82\xb1\x82\xbd\x82\xa6\x82\xbd\x20\x82\xa9\x82\xb8", "こたえた かず"};
inline constexpr SjisText WORD_RECENT_SCORES{
    "\x82\xb3\x82\xa2\x82\xab\x82\xf1\x82\xcc\x20\x82\xc4\x82\xf1\x82\xb7\x82\xa4", "さいきんの てんすう"};
inline constexpr SjisText WORD_NOTHING_KEPT{
    "\x82\xdc\x82\xbe\x20\x82\xab\x82\xeb\x82\xad\x82\xcd\x20\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1",
    "まだ きろくは ありません"};

inline constexpr std::array ALL_WORDS = {
    WORD_TITLE,  WORD_ANY_KEY,     WORD_NEVER_ASKED,      WORD_RIGHT_FIRST_TIME,  WORD_RIGHT_AFTER_RETRY,
    WORD_MISSED, MARK_NEVER_ASKED, MARK_RIGHT_FIRST_TIME, MARK_RIGHT_AFTER_RETRY, MARK_MISSED,
    WORD_DAYS,   WORD_SESSIONS,    WORD_ANSWERS,          WORD_RECENT_SCORES,     WORD_NOTHING_KEPT};

}  // namespace record
