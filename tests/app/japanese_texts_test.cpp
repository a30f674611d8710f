// Every Japanese text of the program, wherever it is written, decoded by the
// system's iconv and compared with the readable text kept beside it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/page_words.h"
#include "console/text.h"
#include "drill/messages.h"
#include "host/terminal/size_message.h"
#include "pc98/sjis.h"
#include "record/screen_words.h"
#include "support/iconv.h"

namespace {

// Shift-JIS (the Microsoft code page) as UTF-8; nothing for bytes that are
// not Shift-JIS.
std::optional<std::string> decode(std::string_view sjis) { return test::iconv_convert("UTF-8", "CP932", sjis); }

// The texts of each place that writes Japanese.
struct Place {
  const char* name;
  std::vector<pc98::SjisText> texts;
};

std::vector<Place> every_place() {
  std::vector<pc98::SjisText> wide;
  for (const console::WideChar& w : console::wide_chars) wide.push_back(w.full);
  return {{"the drill's messages", {drill::ALL_MESSAGES.begin(), drill::ALL_MESSAGES.end()}},
          {"the answer field's full-width echo", wide},
          {"the terminal's size message",
           {host::terminal::SIZE_MESSAGE_WORDS.begin(), host::terminal::SIZE_MESSAGE_WORDS.end()}},
          {"the page's spoken words", {app::PAGE_WORDS.begin(), app::PAGE_WORDS.end()}},
          {"the record screen's words", {record::ALL_WORDS.begin(), record::ALL_WORDS.end()}}};
}

TEST(JapaneseTexts, EveryShiftJisTextSaysWhatItsReadableTextSays) {
  for (const Place& place : every_place()) {
    for (const pc98::SjisText& t : place.texts) EXPECT_EQ(decode(t.sjis), std::string(t.text)) << place.name;
  }
}

TEST(JapaneseTexts, EveryFullWidthEchoIsOneTwoByteCode) {
  for (const console::WideChar& w : console::wide_chars) {
    std::size_t at = 0;
    EXPECT_GE(pc98::next_sjis_code(w.full.sjis, at), 0x100) << int{w.half};
    EXPECT_EQ(at, w.full.sjis.size()) << int{w.half};
  }
}

TEST(JapaneseTexts, TheQuitPromptIsCoveredExactlyByItsBlanks) {
  EXPECT_EQ(drill::MSG_QUIT_PROMPT.sjis.size(), drill::QUIT_PROMPT_BLANKS.size());
  EXPECT_EQ(drill::QUIT_PROMPT_BLANKS.find_first_not_of(' '), std::string_view::npos);
}

}  // namespace
