/*
 * Decodes stored Shift-JIS bytes with iconv and compares the result with the readable UTF-8 kept
 * beside them, so a slip in one of the two copies shows. The last test compares lengths instead of
 * text.
 */
#include "drill/messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "console/text.h"

namespace {

// Decodes Shift-JIS (the Microsoft code page) to UTF-8 with the system's iconv.
std::string decode(std::string_view sjis) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(sjis);
  // Four output bytes for each input byte is ample: a one-byte half-width katakana grows to three
  // in UTF-8, so iconv does not run out of room.
  std::string out(in.size() * 4, '\0');
  char* inp = in.data();
  char* outp = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t r = iconv(cd, &inp, &in_left, &outp, &out_left);
  iconv_close(cd);
  EXPECT_NE(r, static_cast<std::size_t>(-1)) << "not valid Shift-JIS";
  out.resize(out.size() - out_left);
  return out;
}

TEST(Messages, EveryShiftJisTextSaysWhatItsReadableTextSays) {
  for (const drill::Message& msg : drill::ALL_MESSAGES) EXPECT_EQ(decode(msg.sjis), msg.text);
}

TEST(Messages, TheFullWidthEchoTableSaysWhatItsReadableTextSays) {
  for (const console::WideChar& w : console::wide_chars) {
    EXPECT_EQ(std::string(w.sjis).size(), 2u);
    EXPECT_EQ(decode(w.sjis), w.text) << int{w.half};
  }
}

TEST(Messages, TheQuitPromptIsCoveredExactlyByItsBlanks) {
  // A full-width character is two bytes and two columns, so equal byte counts mean equal width on
  // screen.
  EXPECT_EQ(drill::MSG_QUIT_PROMPT.sjis.size(), drill::QUIT_PROMPT_BLANKS.size());
  EXPECT_EQ(drill::QUIT_PROMPT_BLANKS.find_first_not_of(' '), std::string_view::npos);
}

}  // namespace
