// Characters typed as text rather than as key presses (what an input method
// commits, what a terminal sends) as the machine's keys, alike in every front
// end.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "pc98/keycode.h"

namespace host {

// A character typed that no key of the machine's keyboard gives (a kana, a
// kanji from an input method): it has no scan code of the table, so the
// drill refuses it as it does pc98::KEY_UNKNOWN, but it is a character, so
// it ends a wait for any character, the score's.
inline constexpr pc98::KeyCode KEY_OTHER_CHARACTER = pc98::make_key(0xFF, 0xFF);

// The ASCII character whose full-width form (U+FF01-U+FF5E, ！ to ～) `c` is,
// as an input method in full-width mode types it; any other character as it is.
constexpr char32_t narrow_form(char32_t c) { return c >= U'！' && c <= U'～' ? c - (U'！' - U'!') : c; }

// The key a character typed stands for: the key that types its ASCII (a
// full-width ５ is the main row's 5, a full-width Ｙ is Y); beyond ASCII,
// KEY_OTHER_CHARACTER; for a control character no key types, KEY_UNKNOWN.
pc98::KeyCode key_of_character(char32_t c);

// Each character of UTF-8 text as its key.
std::vector<pc98::KeyCode> keys_of_text(std::string_view utf8);

// The next character of UTF-8 text at `at`, which it moves past it; U+FFFD
// for a byte that starts none.
char32_t next_utf8(std::string_view text, std::size_t& at);

}  // namespace host
