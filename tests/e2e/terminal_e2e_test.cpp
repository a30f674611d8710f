// The real binary in tmux: what the pupil sees, a whole session played by
// reading the questions off the screen, and the terminal given back as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "drill_screen.h"
#include "kuku_in_shell.h"
#include "support/process.h"
#include "tmux_pane.h"

namespace {

using e2e::Grid;
using e2e::open_question;
using e2e::question_colour;
using e2e::Pair;
using e2e::TerminalE2E;
using e2e::TmuxPane;
using namespace e2e::colours;

TEST_F(TerminalE2E, ShowsTheStartUpLabelsInTheirColours) {
  start_kuku();
  wait_question();
  const Grid g = pane_->grid();
  struct Label {
    int column, row;
    std::string text;
    int fg, bg;
  };
  for (const Label& l :
       {Label{1, 22, "せいかい数：", WHITE, DARK_BLUE}, Label{1, 23, "まちがい数：", RED, DARK_BLUE},
        Label{50, 23, "答えを入れて下さい。", WHITE, BLACK}, Label{1, 25, "Ｆ１：終了", DARK_BLUE, WHITE}}) {
    EXPECT_EQ(g.text(l.column, l.row, static_cast<int>(l.text.size()) / 3 * 2), l.text) << l.text;
    EXPECT_EQ(g.at(l.column, l.row).fg, l.fg) << l.text;
    EXPECT_EQ(g.at(l.column, l.row).bg, l.bg) << l.text;
  }
  EXPECT_EQ(question_colour(g), YELLOW);
  EXPECT_EQ(g.at(40, 24).bg, DARK_BLUE) << "the checkerboard field";
  EXPECT_EQ(g.at(60, 23).bg, BLACK) << "the answer box";
  // The wedges: yellow beside the box on both sides.
  for (int column : {49, 75}) {
    const e2e::PaneCell& c = g.at(column, 23);
    EXPECT_TRUE(c.fg == YELLOW || c.bg == YELLOW) << column;
    EXPECT_NE(c.ch, " ") << column;
  }
}

TEST_F(TerminalE2E, PlaysAWholeSessionAndGivesTheTerminalBack) {
  start_kuku();
  // A right answer on the main row.
  const Pair first = wait_question();
  const int product = first.left * first.right;
  pane_->literal(std::to_string(product));
  pane_->keys("Enter");
  ASSERT_TRUE(wait_text(1, 22, "せいかい数：1"));
  pane_->keys("Space");

  // A wrong one on the numeric pad: counted, and the question repainted red.
  const Pair second = wait_question(first);
  const int wrong = second.left * second.right + 1;
  if (wrong >= 10) pane_->keys("KP" + std::to_string(wrong / 10));
  pane_->keys("KP" + std::to_string(wrong % 10));
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return g.text(70, 23, 1) != " "; })) << "no echo";
  pane_->keys("KPEnter");
  ASSERT_TRUE(wait_text(1, 23, "まちがい数：1"));
  EXPECT_TRUE(pane_->wait_for([](const Grid& g) { return question_colour(g) == RED; })) << "no red repaint";
  EXPECT_EQ(pane_->grid().text(1, 22, 13), "せいかい数：1");

  // F1 then N goes on with a new question; F1 then Y ends the drill.
  pane_->keys("F1");
  ASSERT_TRUE(wait_text(16, 25, "終了してようですか（Ｙ／Ｎ）"));
  pane_->keys("n");
  ASSERT_TRUE(wait_text(16, 25, std::string(28, ' ')));
  wait_question(second);
  pane_->keys("F1");
  ASSERT_TRUE(wait_text(16, 25, "終了してようですか（Ｙ／Ｎ）"));
  pane_->keys("Y");

  // One right of two: 50 points, in yellow.
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return e2e::score_shown(g, 50); })) << "no score of 50";
  const Grid score = pane_->grid();
  EXPECT_FALSE(score.contains("せいかい数")) << "the drill's screen cleared first";
  EXPECT_EQ(question_colour(score), -1) << "no glyph left where the left operand stood";
  pane_->literal("a");
  expect_terminal_restored(0);
  EXPECT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains("$"); }));
}

// Ctrl-C typed, or a signal sent, in the middle of a question.
TEST_F(TerminalE2E, EndsAtOnceOnABreakAndGivesTheTerminalBack) {
  struct Break {
    const char* name;
    int signo;  // 0: Ctrl-C typed
    int status;
  };
  for (const Break& b : {Break{"Ctrl-C", 0, 130}, Break{"SIGTERM", SIGTERM, 143}, Break{"SIGHUP", SIGHUP, 129}}) {
    SCOPED_TRACE(b.name);
    start_kuku();
    wait_question();
    pane_->literal("4");
    ASSERT_TRUE(wait_text(70, 23, "４"));
    if (b.signo == 0) {
      pane_->keys("C-c");
    } else {
      const int kuku = kuku_pid();
      ASSERT_NE(kuku, 0) << "kuku is not running";
      ASSERT_EQ(kill(kuku, b.signo), 0);
    }
    expect_terminal_restored(b.status);
  }
}

TEST_F(TerminalE2E, ShowsTheJapaneseTextInALocaleThatIsNotUtf8) {
  start_kuku("LC_ALL=C ");
  wait_question();
  EXPECT_EQ(pane_->grid().text(1, 22, 12), "せいかい数：");
  pane_->keys("C-c");
  expect_terminal_restored(130);
}

TEST(TerminalE2EPlain, RefusesToRunWithoutATerminal) {
  const test::CommandResult r = test::run_command(std::string(KUKU_BINARY) + " --terminal </dev/null 2>&1");
  EXPECT_NE(r.output.find("needs a terminal"), std::string::npos) << r.output;
  EXPECT_EQ(r.status, 2);
}

TEST(TerminalE2ESize, AsksForASizeThatFitsAndShowsTheDrillAgainWhenItGrows) {
  TmuxPane pane(60, 20, KUKU_BINARY);
  const std::string message = e2e::size_message(60, 20);
  ASSERT_TRUE(pane.wait_for([&](const Grid& g) { return g.row_text(11).find(message) != std::string::npos; }));
  const Grid small = pane.grid();
  const std::string row = small.row_text(11);
  const std::size_t left = row.find(message), right = row.size() - left - message.size();
  EXPECT_LE(left > right ? left - right : right - left, 1u) << "centred";
  EXPECT_NE(small.row_text(10).find("端末の大きさを 80 x 25 以上に してください（今は 60 x 20）"), std::string::npos)
      << "the Japanese, above the English";
  // Keys typed meanwhile are dropped: TerminalRobustness.TakesNoKeyWhileTheTerminalIsTooSmall.
  pane.resize(80, 25);
  EXPECT_TRUE(pane.wait_for([](const Grid& g) {
    return g.text(1, 22, 12) == "せいかい数：" && g.text(70, 23, 4) == "    " && open_question(g).has_value();
  })) << "the drill is not back as it was";
}

}  // namespace
