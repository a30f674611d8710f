// Shift-JIS cell codes to Unicode, as the machine's font shows them: the
// Microsoft code page, with 5Ch as the yen sign.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pc98/screen.h"

namespace view {

// A cell's code as a character; U+FFFD for codes that stand for none.
char32_t decode_sjis(std::uint16_t code);

void append_utf8(std::string& out, char32_t c);
// Shift-JIS bytes as UTF-8, character by character.
std::string utf8_of_sjis(std::string_view sjis);

// The text layer as UTF-8, one line per row, each cell's character once (a
// full-width character for its two cells).
std::string dump_characters(const pc98::Screen& screen);
// The attribute bytes as hexadecimal, one line per row.
std::string dump_attributes(const pc98::Screen& screen);

}  // namespace view
