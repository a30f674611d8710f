#include "host/terminal/size_message.h"

#include "pc98/screen.h"

namespace host::terminal {

namespace {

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

}  // namespace

int text_width(const std::string& s) {
  int width = 0;
  for (const char c : s) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return width;
}

std::vector<std::string> size_message(int columns, int rows) {
  const std::string size = std::to_string(pc98::TEXT_COLUMNS) + " x " + std::to_string(pc98::TEXT_ROWS);
  const std::string now = "(now " + std::to_string(columns) + " x " + std::to_string(rows) + ").";
  // The sizes are never split: "80 x" at the end of a line reads as a size.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"Please", "make", "the", "terminal", "at", "least", size, now},
        std::vector<std::string>{"At", "least", size, now}, std::vector<std::string>{"At", "least", size + "."}}) {
    std::vector<std::string> lines = wrap(words, columns, rows);
    if (!lines.empty()) return lines;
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
