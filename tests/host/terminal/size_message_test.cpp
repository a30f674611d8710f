/*
 * Checks the message asking for a larger terminal, first against exact lines and then over the
 * smaller sizes. The table fixes how the wording shrinks as room runs out: the long English gives
 * way to a short one, then the Japanese stands alone, then just the size is left. The sweep
 * measures lines with text_width, which has its own test.
 */
#include "host/terminal/size_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::terminal::size_message;
using host::terminal::text_width;

TEST(SizeMessage, AsksForTheSizeInWhatFits) {
  struct Case {
    int columns, rows;
    std::vector<std::string> lines;
  };
  // At 30 x 3 the Japanese takes two rows and the short English fills the third with exactly 30
  // columns; at 30 x 2 no row is left for it.
  for (const Case& c : std::vector<Case>{
           {60, 20, {"端末の大きさを 80 x 25 以上に してください（今は 60 x 20）",
                     "Please make the terminal at least 80 x 25 (now 60 x 20)."}},
           {40, 10, {"端末の大きさを 80 x 25 以上に", "してください（今は 40 x 10）", "Please make the terminal at least",
                     "80 x 25 (now 40 x 10)."}},
           {20, 6, {"端末の大きさを", "80 x 25 以上に", "してください（今は", "20 x 6）", "At least 80 x 25",
                    "(now 20 x 6)."}},
           {30, 3, {"端末の大きさを 80 x 25 以上に", "してください（今は 30 x 3）", "At least 80 x 25 (now 30 x 3)."}},
           {30, 2, {"端末の大きさを 80 x 25 以上に", "してください（今は 30 x 2）"}},
           {30, 1, {"80 x 25 以上に してください"}},
           {17, 1, {"80 x 25 以上に"}},
           {12, 1, {"80\u00d725"}},
           {5, 1, {"80\u00d725"}},
           {3, 1, {"80\u00d7"}},
           {20, 0, {}},
       }) {
    EXPECT_EQ(size_message(c.columns, c.rows), c.lines) << c.columns << " x " << c.rows;
  }
}

TEST(SizeMessage, CountsFullWidthCharactersAsTwoColumns) {
  EXPECT_EQ(text_width("80 x 25"), 7);
  EXPECT_EQ(text_width("以上に"), 6);
  EXPECT_EQ(text_width("（今は 1）"), 10);
  EXPECT_EQ(text_width("80\u00d725"), 5);
}

TEST(SizeMessage, NeverGoesOutsideTheTerminal) {
  for (int columns = 1; columns < 80; ++columns) {
    for (int rows = 1; rows < 25; ++rows) {
      const std::vector<std::string> lines = size_message(columns, rows);
      ASSERT_FALSE(lines.empty()) << columns << " x " << rows;
      EXPECT_LE(static_cast<int>(lines.size()), rows) << columns << " x " << rows;
      for (const std::string& line : lines) EXPECT_LE(text_width(line), columns) << columns << " x " << rows;
      // Japanese in UTF-8 has no byte below 0x80, so a hit here is an English letter. The x of the
      // size is left out of the set.
      EXPECT_EQ(lines.front().find_first_of("APael"), std::string::npos)
          << "the English first, " << columns << " x " << rows;
    }
  }
}

}  // namespace
