// The font of big glyphs: 20 text rows of "#" and blank each, 11 columns wide
// (33 for the points glyph). Rows are runs of exactly the glyph's width with no
// terminator, so they are always printed by count.
#pragma once

#include <array>
#include <cstdint>

namespace glyph {

// Drawn from GLYPH_TOP_ROW 2, a glyph fills screen rows 2 to 21, so a taller font would run into
// the tally at row 22. The font text, the offsets below and the loop in draw_glyph all rest on
// this count.
inline constexpr int GLYPH_ROWS = 20;
// The slots in painter.h are laid out for this width: the answer's tens start at column 57 and its
// ones at 68, exactly 11 further on, so the two digits meet without overlapping.
inline constexpr int SMALL_WIDTH = 11;
// From SCORE_UNIT_COLUMN 47 the points glyph reaches column 79. Both widths stay below the 79
// bytes that print_row writes at most.
inline constexpr int POINTS_WIDTH = 33;

// A view into FONT_DATA, not a copy: it owns nothing, and its pointer stays good because the font
// is a constant that lives as long as the program. The width is kept beside the pointer because
// nothing in the data tells where a row ends.
struct Glyph {
  std::int16_t width;
  const char* data;  // GLYPH_ROWS runs of width characters, back to back
  // Steps over i whole rows: row 3 starts 33 characters in for a digit and 99 for the points
  // glyph. i must lie in 0 to GLYPH_ROWS - 1, and the caller must read exactly width characters
  // from the result.
  const char* row(int i) const { return data + i * width; }
};

// The points glyph takes 33 x 20 = 660 characters; the blank, ten digits, times and equals take 13
// x 11 x 20 = 2860, which makes 3520 in all. Adding a small glyph means raising the 13.
inline constexpr int FONT_SIZE = POINTS_WIDTH * GLYPH_ROWS + 13 * SMALL_WIDTH * GLYPH_ROWS;

namespace detail {
// One string literal per glyph row, "#" for ink and a blank for none.
inline constexpr char FONT_TEXT[] =
    // the kanji for points
    "                                 "
    "                                 "
    "             ###                 "
    "             ###                 "
    "             #########           "
    "             ###                 "
    "             ###                 "
    "  ###########################    "
    "  ##                       ##    "
    "  ##                       ##    "
    "  ##                       ##    "
    "  ##                       ##    "
    "  ##                       ##    "
    "  ###########################    "
    "     ##    ##     ##     ##      "
    "     ##    ##     ##     ##      "
    "    ###    ##     ##      ##     "
    "  ####     ##     ##       ####  "
    "                                 "
    "                                 "
    // blank
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    // digit 0
    "    ###    "
    "   ## ##   "
    "  ##   ##  "
    "  ##   ##  "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    "  ##   ##  "
    "  ##   ##  "
    "   ## ##   "
    "    ###    "
    "           "
    // digit 1
    "     ##    "
    "    ###    "
    "   ####    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "   ######  "
    "   ######  "
    "           "
    // digit 2
    "   #####   "
    "  #######  "
    "  ##   ### "
    " ##     ## "
    " ##     ## "
    "        ## "
    "        ## "
    "       ##  "
    "       ##  "
    "      ##   "
    "     ##    "
    "    ##     "
    "   ##      "
    "  ##       "
    "  ##       "
    " ##        "
    " ##        "
    " ######### "
    " ######### "
    "           "
    // digit 3
    " ######### "
    " ######### "
    "        ## "
    "       ##  "
    "      ##   "
    "     ##    "
    "    ##     "
    "    ##     "
    "     ##    "
    "      ##   "
    "       ##  "
    "        ## "
    "        ## "
    "        ## "
    "        ## "
    " ##     ## "
    "  ##   ##  "
    "  #######  "
    "   #####   "
    "           "
    // digit 4
    "     ##    "
    "     ##    "
    "    ##     "
    "    ##     "
    "    ##     "
    "   ##      "
    "   ##      "
    "   ##  ##  "
    "  ##   ##  "
    "  ##   ##  "
    "  ##   ##  "
    " ##    ##  "
    " ##    ##  "
    " ######### "
    " ######### "
    "       ##  "
    "       ##  "
    "       ##  "
    "       ##  "
    "           "
    // digit 5
    "  #######  "
    "  #######  "
    "  ##       "
    "  ##       "
    "  ##       "
    "  ##       "
    "  ##       "
    "  ######   "
    "  #######  "
    "       ##  "
    "        ## "
    "        ## "
    "        ## "
    "        ## "
    "        ## "
    " ##     ## "
    "  ##   ##  "
    "  #######  "
    "   #####   "
    "           "
    // digit 6
    "    #####  "
    "   ######  "
    "  ##       "
    " ##        "
    " ##        "
    " ##        "
    " ##        "
    " ##        "
    " #######   "
    " ########  "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    "  #######  "
    "   #####   "
    "           "
    // digit 7
    " ######### "
    " ######### "
    "        ## "
    "        ## "
    "       ##  "
    "      ##   "
    "      ##   "
    "     ##    "
    "     ##    "
    "     ##    "
    "     ##    "
    "    ##     "
    "    ##     "
    "    ##     "
    "    ##     "
    "    ##     "
    "    ##     "
    "    ##     "
    "    ##     "
    "           "
    // digit 8
    "   #####   "
    "  #######  "
    "  ##   ##  "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    "  ##   ##  "
    "   #####   "
    "   #####   "
    "  ##   ##  "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    "  ##   ##  "
    "  #######  "
    "   #####   "
    "           "
    // digit 9
    "   #####   "
    "  #######  "
    "  ##   ##  "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    " ##     ## "
    "  ##    ## "
    "  ######## "
    "   ####### "
    "        ## "
    "        ## "
    "        ## "
    "        ## "
    "        ## "
    "        ## "
    "       ##  "
    "  ######   "
    "  #####    "
    "           "
    // times sign
    "           "
    "           "
    "           "
    "           "
    "           "
    "##       ##"
    " ##     ## "
    "  ##   ##  "
    "   ## ##   "
    "    ###    "
    "   ## ##   "
    "  ##   ##  "
    " ##     ## "
    "##       ##"
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    // equals sign
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "###########"
    "           "
    "           "
    "###########"
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           "
    "           ";
// The adjacent literals join into one string with a single zero byte at its end, hence the + 1:
// 3521 bytes. One character too many or too few in a row would shift every row after it, and stops
// the build here.
static_assert(sizeof FONT_TEXT == FONT_SIZE + 1, "every row must be exactly its glyph's width");

// The parameter is a reference to an array of exactly FONT_SIZE + 1 characters, so text of another
// length does not compile. The result is a std::array because a plain array cannot be returned
// from a function.
constexpr std::array<char, FONT_SIZE> without_terminator(const char (&text)[FONT_SIZE + 1]) {
  std::array<char, FONT_SIZE> table{};
  for (int i = 0; i < FONT_SIZE; ++i) table[static_cast<std::size_t>(i)] = text[i];
  return table;
}
}  // namespace detail

// All 14 glyphs back to back in their stored order: points, blank, the ten
// digits, times, equals; no terminator, separator or length anywhere.
inline constexpr std::array<char, FONT_SIZE> FONT_DATA = detail::without_terminator(detail::FONT_TEXT);

// The offsets follow the order of FONT_TEXT, each adding the size of what is stored before it: 0,
// 660, 880, 3080 and 3300. Moving a glyph in the text means changing these too, since the
// static_assert compares only the total length.
inline constexpr int POINTS_OFFSET = 0;
inline constexpr int BLANK_OFFSET = POINTS_WIDTH * GLYPH_ROWS;
inline constexpr int DIGITS_OFFSET = BLANK_OFFSET + SMALL_WIDTH * GLYPH_ROWS;
inline constexpr int TIMES_OFFSET = DIGITS_OFFSET + 10 * SMALL_WIDTH * GLYPH_ROWS;
// The last glyph ends at 3300 + 220 = 3520, which is FONT_SIZE, so the offsets account for the
// whole table.
inline constexpr int EQUALS_OFFSET = TIMES_OFFSET + SMALL_WIDTH * GLYPH_ROWS;

inline constexpr Glyph glyph_points{POINTS_WIDTH, FONT_DATA.data() + POINTS_OFFSET};
inline constexpr Glyph glyph_blank{SMALL_WIDTH, FONT_DATA.data() + BLANK_OFFSET};
inline constexpr Glyph glyph_times{SMALL_WIDTH, FONT_DATA.data() + TIMES_OFFSET};
inline constexpr Glyph glyph_equals{SMALL_WIDTH, FONT_DATA.data() + EQUALS_OFFSET};
// The digits 0-9, indexed by the digit.
inline constexpr std::array<Glyph, 10> glyph_digit = [] {
  std::array<Glyph, 10> digits{};
  for (int d = 0; d < 10; ++d) {
    // A digit takes 11 x 20 = 220 characters, so 3 starts at 880 + 3 x 220 = 1540. This holds only
    // while the digits are stored in ascending order without gaps.
    digits[static_cast<std::size_t>(d)] = Glyph{SMALL_WIDTH, FONT_DATA.data() + DIGITS_OFFSET + d * SMALL_WIDTH * GLYPH_ROWS};
  }
  return digits;
}();

}  // namespace glyph
