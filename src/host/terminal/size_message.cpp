#include "host/terminal/size_message.h"

#include "host/terminal/text_encoding.h"
#include "host/typed_characters.h"
#include "pc98/screen.h"
#include "view/sjis.h"

namespace host::terminal {

namespace {

std::string utf8(const pc98::SjisText& words) { return view::utf8_of_sjis(words.sjis); }

// The width of a character on the terminal: two for the full-width ones.
int width_of(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                 (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)
             ? 2
             : 1;
}

// Words wrapped greedily; empty when a word is wider than the lines or there
// are more lines than rows.
std::vector<std::string> wrap(const std::vector<std::string>& words, int columns, int rows) {
  std::vector<std::string> lines;
  for (const std::string& word : words) {
    if (text_width(word) > columns) return {};
    if (!lines.empty() && text_width(lines.back()) + 1 + text_width(word) <= columns) {
      lines.back() += " " + word;
    } else {
      lines.push_back(word);
    }
  }
  if (static_cast<int>(lines.size()) > rows) return {};
  return lines;
}

// The first of the wordings that fits, wrapped.
std::vector<std::string> first_fitting(const std::vector<std::vector<std::string>>& wordings, int columns,
                                       int rows) {
  for (const std::vector<std::string>& words : wordings) {
    std::vector<std::string> lines = wrap(words, columns, rows);
    if (!lines.empty()) return lines;
  }
  return {};
}

}  // namespace

int text_width(const std::string& s) {
  int width = 0;
  for (std::size_t at = 0; at < s.size();) width += width_of(next_utf8(s, at));
  return width;
}

std::vector<std::string> size_message(int columns, int rows) {
  const std::string size = std::to_string(pc98::TEXT_COLUMNS) + " x " + std::to_string(pc98::TEXT_ROWS);
  const std::string now = std::to_string(columns) + " x " + std::to_string(rows);
  // The sizes are never split: "80 x" at the end of a line reads as a size.
  std::vector<std::string> lines = first_fitting(
      {{utf8(MSG_TERMINAL_SIZE), size, utf8(MSG_AT_LEAST), utf8(MSG_PLEASE) + utf8(MSG_NOW), now + utf8(MSG_CLOSE)},
       {size, utf8(MSG_AT_LEAST), utf8(MSG_PLEASE) + utf8(MSG_NOW), now + utf8(MSG_CLOSE)},
       {size, utf8(MSG_AT_LEAST), utf8(MSG_PLEASE)}, {size, utf8(MSG_AT_LEAST)}},
      columns, rows);
  if (!lines.empty()) {
    // The English beneath, where it fits.
    const std::vector<std::string> english = first_fitting(
        {{"Please", "make", "the", "terminal", "at", "least", size, "(now " + now + ")."},
         {"At", "least", size, "(now " + now + ")."}, {"At", "least", size + "."}},
        columns, rows - static_cast<int>(lines.size()));
    lines.insert(lines.end(), english.begin(), english.end());
    return lines;
  }
  // The very least: the size alone, as much of it as fits.
  const std::string least = std::to_string(pc98::TEXT_COLUMNS) + "\u00d7" + std::to_string(pc98::TEXT_ROWS);
  std::string shown;
  int width = 0;
  for (std::size_t i = 0; i < least.size(); ++i) {
    const bool starts_character = (static_cast<unsigned char>(least[i]) & 0xC0) != 0x80;
    if (starts_character && width++ == columns) break;
    shown += least[i];
  }
  if (rows < 1 || shown.empty()) return {};
  return {shown};
}

}  // namespace host::terminal
