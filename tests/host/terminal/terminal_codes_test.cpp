#include "host/terminal/terminal_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using host::terminal::expand;
using host::terminal::safe_to_fill;

// A sequence from a crafted entry is filled in only when it takes numbers
// as numbers and makes nothing huge of them.
TEST(TerminalCodes, FillsInOnlyWhatTakesNumbersAsNumbers) {
  struct Row {
    const char* sequence;
    bool safe;
  };
  for (const Row& r : {Row{"\x1b[%i%p1%d;%p2%dH", true},
                       Row{"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", true},
                       Row{"\x1b[%p1%03dm", true}, Row{"%p1%'s'%=%t1%;", true}, Row{"%p1%c", true},
                       Row{"\x1b[%i%p1%s;%p2%dH", false}, Row{"%p1%:-5s", false}, Row{"%p1%5s", false},
                       Row{"%p1%.3s", false}, Row{"%p1%l%d", false}, Row{"%p1%1000d", false},
                       Row{"%p1%.9999d", false}, Row{"%{8%s", false}, Row{"%%s", false},
                       // flags in any order, ':' more than once
                       Row{"%p1%::::s", false}, Row{"%p1% :-s", false}, Row{"%p1%#:5s", false},
                       Row{"%p1%1:2:3:4d", false}, Row{"%p1%:-#3d", true},
                       Row{"%p1%:5:2s", false}, Row{"%p1%.5 1000d", false},
                       Row{"%p1>\367%:%%:51:2s%p1%:5", false},
                       // a constant cut short: its reading would run past the end
                       Row{"\x1b[%p1%'", false}, Row{"%p1%'a", false}, Row{"%'a'%p1%d", true}}) {
    EXPECT_EQ(safe_to_fill(r.sequence), r.safe) << r.sequence;
    if (!r.safe) {
      EXPECT_EQ(expand(r.sequence, 2, 5), "") << r.sequence;
    }
  }
  EXPECT_EQ(expand("\x1b[%i%p1%d;%p2%dH", 2, 5), "\x1b[3;6H");
  EXPECT_EQ(expand("\x1b[%p3%d;%p9%dX", 2, 5), "\x1b[0;0X") << "parameters beyond the two are 0";
}

}  // namespace
