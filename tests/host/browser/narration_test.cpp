// What the page tells a screen reader: the words new on each screen, read off
// the text layer, and what the drill's big glyphs say.
#include "host/browser/narration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_words.h"
#include "console/keys.h"
#include "console/text.h"
#include "drill/program.h"
#include "drill/score.h"
#include "glyph/painter.h"
#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"
#include "services/screen_services.h"
#include "support/iconv.h"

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
  // Taken back, the field says it is empty, once; typed again, told again.
  write(70, 23, "    ");
  EXPECT_EQ(narrator.news(screen()), app::MSG_NO_ANSWER.sjis);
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

// The page's words as UTF-8, to be read here.
std::string readable(const std::string& sjis) { return test::iconv_convert("UTF-8", "CP932", sjis).value_or("?"); }

// A whole drill as a pupil who listens meets it: at every picture the page
// shows (each key wait and each bell), what the screen reader is told and
// what the page's status holds. Started at hh:mm:17, the question is 3 x 4.
TEST(PageWords, ADrillAsAListenerHearsItAndFindsItsStatus) {
  host::ScriptedHost host;
  host.set_time_of_day({9, 30, 17});
  pc98::Machine computer(host);
  Narrator narrator(app::big_glyph_words, app::page_fields());
  struct Picture {
    std::string news, status;
  };
  std::vector<Picture> pictures;
  std::size_t bells = 0;
  const auto look = [&](const pc98::Screen& s) {
    pictures.push_back({readable(narrator.news(s)), readable(app::page_status(s))});
  };
  host.on_key_wait([&](const pc98::Screen& s, std::size_t) {
    for (; bells < host.bells().size(); ++bells) look(host.bells()[bells].screen);
    look(s);
  });
  const auto key = [](char c) { return pc98::key_for_ascii(c); };
  host.add_keys({key('1'), key('3'), key('\b'), key('\b'), key('\b'), key('9'), key('\r'), key('1'), key('2'),
                 key('\r'), console::KEY_F1, console::KEY_SMALL_Y, key(' ')});
  drill::run_program(computer);

  const std::string asked = "もんだい：3 × 4 ";
  const std::vector<Picture> expected = {
      {"3 × 4 は？ せいかい数： まちがい数： 答えを入れて下さい。 Ｆ１：終了", asked + "こたえ：なし せいかい数：0 まちがい数：0"},
      {"１", asked + "こたえ：１ せいかい数：0 まちがい数：0"},
      {"１３", asked + "こたえ：１３ せいかい数：0 まちがい数：0"},
      // Backspace: what is left, then that nothing is; in the empty field
      // it is refused with a bell, and nothing is new.
      {"１", asked + "こたえ：１ せいかい数：0 まちがい数：0"},
      {"こたえ：なし", asked + "こたえ：なし せいかい数：0 まちがい数：0"},
      {"", asked + "こたえ：なし せいかい数：0 まちがい数：0"},
      {"", asked + "こたえ：なし せいかい数：0 まちがい数：0"},
      {"９", asked + "こたえ：９ せいかい数：0 まちがい数：0"},
      // Wrong: the count at the first bell, the field cleared for the retry.
      {"まちがい数：1", asked + "こたえ：９ せいかい数：0 まちがい数：1"},
      {"", asked + "こたえ：９ せいかい数：0 まちがい数：1"},
      {"こたえ：なし", asked + "こたえ：なし せいかい数：0 まちがい数：1"},
      {"１", asked + "こたえ：１ せいかい数：0 まちがい数：1"},
      {"１２", asked + "こたえ：１２ せいかい数：0 まちがい数：1"},
      {"せいかい数：1", asked + "こたえ：１２ せいかい数：1 まちがい数：1"},
      {"終了してようですか（Ｙ／Ｎ）", asked + "こたえ：１２ せいかい数：1 まちがい数：1"},
      {"50点", "50点"},
  };
  ASSERT_EQ(pictures.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(pictures[i].news, expected[i].news) << "picture " << i;
    EXPECT_EQ(pictures[i].status, expected[i].status) << "picture " << i;
  }
  // The blank screen the drill ends on has no status of its own.
  EXPECT_EQ(app::page_status(computer.screen()), "");
}

}  // namespace
