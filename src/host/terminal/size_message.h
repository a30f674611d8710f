// What the terminal shows instead of the drill while it is smaller than the
// machine's screen: a sentence that asks for the size, wrapped over the rows
// there are, or as much of the size as fits.
#pragma once

#include <string>
#include <vector>

namespace host::terminal {

// The lines to centre on a terminal of `columns` x `rows`; none is wider
// than `columns` characters and there are at most `rows` of them.
std::vector<std::string> size_message(int columns, int rows);

// The width of UTF-8 text on the terminal: one column a character.
int text_width(const std::string& s);

}  // namespace host::terminal
