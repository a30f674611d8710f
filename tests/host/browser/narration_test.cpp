// What the page tells a screen reader: the words new on each screen, read off
// the text layer, and what the drill's big glyphs say.
#include "host/browser/narration.h"

#include <gtest/gtest.h>

#include <string>

#include "app/page_words.h"
#include "console/text.h"
#include "drill/score.h"
#include "glyph/painter.h"
#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"
#include "services/screen_services.h"

namespace {

using host::browser::Narrator;

// The page's words are Shift-JIS; these are the drill's as it writes them.
constexpr const char* CORRECT_0 = "\x82\xb9\x82\xa2\x82\xa9\x82\xa2\x90\x94\x81\x46" "0";  // せいかい数：0
constexpr const char* CORRECT_1 = "\x82\xb9\x82\xa2\x82\xa9\x82\xa2\x90\x94\x81\x46" "1";  // せいかい数：1
constexpr const char* ENTER = "\x93\x9a\x82\xa6\x82\xf0\x93\xfc\x82\xea\x82\xc4\x89\xba\x82\xb3\x82\xa2\x81\x42";  // 答えを入れて下さい。

class Page : public ::testing::Test {
 protected:
  Page() : computer_(host_) { services::clear_screen(computer_, services::CLEAR_BOTH_LAYERS); }

  void write(int column, int row, const char* sjis) {
    services::locate(computer_, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
    console::print_text(computer_, sjis);
  }
  void question(int left, int right, int answer = -1) {
    glyph::draw_left_operand(computer_, static_cast<std::int16_t>(left), services::COLOUR_YELLOW);
    glyph::draw_glyph(computer_, glyph::glyph_times, glyph::TIMES_COLUMN, glyph::GLYPH_TOP_ROW, services::COLOUR_YELLOW);
    glyph::draw_right_operand(computer_, static_cast<std::int16_t>(right), services::COLOUR_YELLOW);
    glyph::draw_glyph(computer_, glyph::glyph_equals, glyph::EQUALS_COLUMN, glyph::GLYPH_TOP_ROW,
                      services::COLOUR_YELLOW);
    glyph::draw_glyph(computer_, glyph::glyph_blank, glyph::ANSWER_TENS_COLUMN, glyph::GLYPH_TOP_ROW,
                      services::COLOUR_YELLOW);
    glyph::draw_glyph(computer_, glyph::glyph_blank, glyph::ANSWER_ONES_COLUMN, glyph::GLYPH_TOP_ROW,
                      services::COLOUR_YELLOW);
    if (answer >= 0) glyph::draw_answer(computer_, static_cast<std::int16_t>(answer), services::COLOUR_RED);
  }
  const pc98::Screen& screen() { return computer_.screen(); }

  host::ScriptedHost host_;
  pc98::Machine computer_;
};

TEST_F(Page, BigGlyphsSayTheOpenQuestionOnly) {
  EXPECT_EQ(app::big_glyph_words(screen()), "");
  question(3, 4);
  EXPECT_EQ(app::big_glyph_words(screen()), "3 \x81\x7e 4 \x82\xcd\x81\x48");  // 3 × 4 は？
  question(9, 0);
  EXPECT_EQ(app::big_glyph_words(screen()), "9 \x81\x7e 0 \x82\xcd\x81\x48");
  // An answer in its slots: the question is no longer asked.
  question(9, 9, 81);
  EXPECT_EQ(app::big_glyph_words(screen()), "");
  question(2, 3, 5);
  EXPECT_EQ(app::big_glyph_words(screen()), "");
}

TEST_F(Page, BigGlyphsSayTheScore) {
  const struct {
    drill::Tally tally;
    const char* words;
  } rows[] = {
      {{2, 1}, "66\x93\x5f"},  // 66点
      {{5, 0}, "100\x93\x5f"},
      {{0, 3}, "0\x93\x5f"},
      {{1, 9}, "10\x93\x5f"},
  };
  for (const auto& row : rows) {
    services::clear_screen(computer_, services::CLEAR_BOTH_LAYERS);
    drill::show_score(computer_, row.tally, services::COLOUR_YELLOW);
    EXPECT_EQ(app::big_glyph_words(screen()), row.words) << row.tally.correct << " of " << row.tally.wrong;
  }
}

TEST_F(Page, TellsOnlyWhatIsNewInOrder) {
  Narrator narrator(app::big_glyph_words, app::page_fields());
  write(0, 22, CORRECT_0);
  write(50, 23, ENTER);
  question(3, 4);
  // The glyphs first, then the words of the rows from the top.
  EXPECT_EQ(narrator.news(screen()), std::string("3 \x81\x7e 4 \x82\xcd\x81\x48 ") + CORRECT_0 + " " + ENTER);
  EXPECT_EQ(narrator.news(screen()), "");
  // A typed digit beside the label: itself alone.
  write(70, 23, "\x82\x50");  // １
  EXPECT_EQ(narrator.news(screen()), "\x82\x50");
  write(70, 23, "\x82\x50\x82\x51");  // １２
  EXPECT_EQ(narrator.news(screen()), "\x82\x50\x82\x51");
  // Taken back, nothing to tell; typed again, told again.
  write(70, 23, "    ");
  EXPECT_EQ(narrator.news(screen()), "");
  write(70, 23, "\x82\x50");
  EXPECT_EQ(narrator.news(screen()), "\x82\x50");
  // A changed count, and the same question asked again once its answer has
  // gone.
  write(0, 22, CORRECT_1);
  question(3, 4, 12);
  EXPECT_EQ(narrator.news(screen()), CORRECT_1);
  question(3, 4);
  EXPECT_EQ(narrator.news(screen()), "3 \x81\x7e 4 \x82\xcd\x81\x48");
}

TEST_F(Page, OneBlankJoinsWordsTwoPartThem) {
  Narrator narrator([](const pc98::Screen&) { return std::string(); }, {{7, 2}});
  write(1, 1, "a b  c");
  EXPECT_EQ(narrator.news(screen()), "a b c");
  write(1, 1, "a b  d");
  EXPECT_EQ(narrator.news(screen()), "d");
  // A field starts words of its own, right beside others.
  write(1, 2, "ab");
  write(3, 2, "cdefg");
  EXPECT_EQ(narrator.news(screen()), "abcdef g");
}

TEST(PageFields, TheAnswerFieldRightBesideItsLabel) {
  host::ScriptedHost host;
  pc98::Machine computer(host);
  Narrator narrator([](const pc98::Screen&) { return std::string(); }, app::page_fields());
  services::locate(computer, 50, 23);
  console::print_text(computer, ENTER);
  console::print_wide(computer, 70, 23, "4", 1);
  EXPECT_EQ(narrator.news(computer.screen()), std::string(ENTER) + " \x82\x53");  // ４
}

}  // namespace
