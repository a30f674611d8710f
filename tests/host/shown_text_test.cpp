/*
 * Checks how outside text is made fit to quote in a message. Each test walks a table of inputs and
 * compares the result with the exact string expected, first for plain text and then for a path,
 * whose folder and last name are treated separately.
 */
#include "host/shown_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using host::shown_text;

// What a message quotes of outside text: nothing in it acts on the
// terminal, readable text stays as it is, and it is never long.
TEST(ShownText, EscapesControlBytesAndCutsLongText) {
  struct Row {
    const char* what;
    // A std::string, not a C string, because some rows contain a NUL byte that would end one
    // early.
    std::string text;
    std::string shown;
  };
  // The limit is 60 shown characters; longer text keeps at most 57, leaving room for the three
  // dots.
  const std::string a57(57, 'a'), a60(60, 'a');
  // Length is counted as shown: く is one character despite its three bytes, an escape four. So 20
  // x's and nine escapes make 56, and a tenth would pass 57. Literals such as "\x9b" "31m" are
  // split so that the hex escape does not swallow the digits after it.
  const std::vector<Row> rows = {
      {"plain", "xterm-256color", "xterm-256color"},
      {"empty", "", ""},
      {"clear and title", "x\x1b[2J\x1b]0;t\a", "x\\x1B[2J\\x1B]0;t\\x07"},
      {"C0 and DEL", std::string("\x01\t\n\r\x7f", 5) + std::string(1, '\0'), "\\x01\\x09\\x0A\\x0D\\x7F\\x00"},
      {"C1 as a byte", "\x9b" "31m", "\\x9B31m"},
      {"C1 as UTF-8", "\xc2\x9b" "31m", "\\xC2\\x9B31m"},
      {"valid UTF-8", "ja_JP.くく\xc2\xa5\xf0\x9f\x98\x80", "ja_JP.くく\xc2\xa5\xf0\x9f\x98\x80"},
      {"cut-off character", "\xe3\x81", "\\xE3\\x81"},
      {"overlong", "\xc0\xaf", "\\xC0\\xAF"},
      {"stray continuation", "\x80x", "\\x80x"},
      {"surrogate", "\xed\xa0\x80", "\\xED\\xA0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"not UTF-8 at all", "\xff\xfe", "\\xFF\\xFE"},
      {"sixty characters kept whole", a60, a60},
      {"sixty characters with escapes kept whole", std::string(56, 'a') + "\x1b", std::string(56, 'a') + "\\x1B"},
      {"one more is cut", a60 + "b", a57 + "..."},
      {"ten thousand", std::string(10000, 'x'), std::string(57, 'x') + "..."},
      {"an escape is never split", std::string(55, 'a') + "\x1b[2J" + a60, std::string(55, 'a') + "..."},
      {"a character is never split", std::string(56, 'a') + "くくくく" + a60, std::string(56, 'a') + "く..."},
      {"an escape counts its four characters", std::string(20, 'x') + std::string(120, '\0'),
       std::string(20, 'x') + "\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00..."},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(shown_text(r.text), r.shown) << r.what;
  }
}

// A path's last name is shown whole however long its folder is.
TEST(ShownText, APathShowsItsFolderAndItsNameEachAsText) {
  // 76 characters, so the folder alone is cut: "/home/" and 51 f's make the 57 kept.
  const std::string long_folder = "/home/" + std::string(70, 'f');
  struct Row {
    std::string path, shown;
  };
  // The last three rows have no folder to show: no slash may be added, doubled or lost.
  for (const Row& r : {Row{"/home/u/.local/share/kuku/record.sqlite3", "/home/u/.local/share/kuku/record.sqlite3"},
                       Row{long_folder + "/record.sqlite3.unreadable-20261231-090507",
                           "/home/" + std::string(51, 'f') + ".../record.sqlite3.unreadable-20261231-090507"},
                       Row{"/tmp/x\x1b[2J/a\x07", "/tmp/x\\x1B[2J/a\\x07"}, Row{"/record", "/record"},
                       Row{"record", "record"}, Row{"/", "/"}}) {
    EXPECT_EQ(host::shown_path(r.path), r.shown) << r.path;
  }
}

}  // namespace
