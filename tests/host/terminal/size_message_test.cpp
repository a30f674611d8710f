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
  for (const Case& c : std::vector<Case>{
           {60, 20, {"Please make the terminal at least 80 x 25 (now 60 x 20)."}},
           {40, 10, {"Please make the terminal at least", "80 x 25 (now 40 x 10)."}},
           {20, 10, {"Please make the", "terminal at least", "80 x 25", "(now 20 x 10)."}},
           {30, 2, {"Please make the terminal at", "least 80 x 25 (now 30 x 2)."}},
           {30, 1, {"At least 80 x 25 (now 30 x 1)."}},
           {17, 1, {"At least 80 x 25."}},
           {12, 1, {"80\u00d725"}},
           {5, 1, {"80\u00d725"}},
           {3, 1, {"80\u00d7"}},
           {20, 0, {}},
       }) {
    EXPECT_EQ(size_message(c.columns, c.rows), c.lines) << c.columns << " x " << c.rows;
  }
}

TEST(SizeMessage, NeverGoesOutsideTheTerminal) {
  for (int columns = 1; columns < 80; ++columns) {
    for (int rows = 1; rows < 25; ++rows) {
      const std::vector<std::string> lines = size_message(columns, rows);
      ASSERT_FALSE(lines.empty()) << columns << " x " << rows;
      EXPECT_LE(static_cast<int>(lines.size()), rows) << columns << " x " << rows;
      for (const std::string& line : lines) EXPECT_LE(text_width(line), columns) << columns << " x " << rows;
    }
  }
}

}  // namespace
