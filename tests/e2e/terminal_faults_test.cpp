// The real binary in tmux, the ways users meet its faults: signals sent from
// another shell, Ctrl-Z, Esc pressed with another key, held keys and stray
// mouse reports, and terminals of every kind of colour or none.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "drill_screen.h"
#include "kuku_in_shell.h"
#include "tmux_pane.h"

namespace {

using e2e::DrillView;
using e2e::Grid;
using e2e::Pair;
using e2e::read_drill;
using e2e::true_colour;
using namespace std::chrono_literals;

class TerminalFaults : public e2e::TerminalE2E {
 protected:
  std::optional<DrillView> wait_view(const std::function<bool(const DrillView&)>& ready) {
    std::optional<DrillView> view;
    const bool seen = pane_->wait_for([&](const Grid& g) {
      view = read_drill(g);
      return view && ready(*view);
    });
    if (!seen) return std::nullopt;
    return view;
  }
  // A question on the screen with a digit typed, so that there is state to lose.
  Pair question_with_a_digit() {
    const Pair q = wait_question();
    pane_->literal("4");
    EXPECT_TRUE(wait_view([](const DrillView& v) { return v.field == "4"; })) << "no echo";
    return q;
  }
  void answer_wrong(const Pair& q) {
    pane_->literal(std::to_string(q.left * q.right + 1));
    pane_->keys("Enter");
    ASSERT_TRUE(wait_view([](const DrillView& v) { return v.wrong == 1; })) << "the wrong answer is not counted";
  }
  void quit_to_score(int score) {
    pane_->keys("F1");
    ASSERT_TRUE(wait_view([](const DrillView& v) { return v.asking_to_quit; }));
    pane_->keys("y");
    ASSERT_TRUE(pane_->wait_for([&](const Grid& g) { return e2e::score_shown(g, score); })) << "no score";
  }
  // Bells counted by tmux as they ring.
  void count_bells() {
    pane_->tmux("set-hook -g alert-bell " + e2e::shell_quote("run-shell 'echo >> " + dir_ + "/bells'"));
  }
  int bells() const {
    const std::string rung = test::read_file(dir_ + "/bells");
    return static_cast<int>(std::count(rung.begin(), rung.end(), '\n'));
  }
};

TEST_F(TerminalFaults, GivesTheTerminalBackWhenASignalEndsIt) {
  for (const int signo : {SIGQUIT, SIGABRT, SIGSEGV, SIGUSR1}) {
    SCOPED_TRACE(strsignal(signo));
    // In the sanitizer build, AddressSanitizer would take a fault itself,
    // report it and end with its own status.
    start_kuku("ASAN_OPTIONS=handle_segv=0 ");
    question_with_a_digit();
    const int kuku = kuku_pid();
    ASSERT_NE(kuku, 0);
    ASSERT_EQ(kill(kuku, signo), 0);
    expect_terminal_restored(128 + signo);
  }
}

TEST_F(TerminalFaults, StopsOnCtrlZAndComesBackWhole) {
  open_shell();
  type_line("stty -a > " + dir_ + "/before; " + KUKU_BINARY);
  const Pair q = question_with_a_digit();
  pane_->keys("C-z");
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains("Stopped"); })) << "not stopped";
  EXPECT_EQ(pane_->tmux("display-message -t kuku -p '#{alternate_on} #{cursor_flag} #{keypad_flag}'"), "0 1 0\n");
  type_line("stty -a > " + dir_ + "/stopped; fg; " + status_and_settings());
  const auto back = wait_view([&](const DrillView& v) { return v.question == q && v.field == "4"; });
  EXPECT_TRUE(back) << "the drill is not back as it was";
  EXPECT_EQ(test::read_file(dir_ + "/stopped"), test::read_file(dir_ + "/before")) << "line settings while stopped";
  pane_->literal("1");  // and it still takes keys
  EXPECT_TRUE(wait_view([](const DrillView& v) { return v.field == "41"; }));
  pane_->keys("C-c");
  expect_terminal_restored(130);
}

// tmux and GNU screen send Esc and a key pressed quickly after it in one write.
TEST_F(TerminalFaults, TakesEscThenAKeyAsEscAndThatKey) {
  start_kuku();
  wait_question();
  pane_->bytes({"\x1b", "y"});
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return e2e::score_shown(g, 0); })) << "no quit prompt, no score";
  pane_->literal("a");
  expect_terminal_restored(0);

  start_kuku();
  question_with_a_digit();
  pane_->bytes({"\x1b", "\x03"});
  expect_terminal_restored(130);
}

TEST_F(TerminalFaults, EndsTheFinalWaitOnEscButNotOnF1) {
  start_kuku();
  wait_question();
  quit_to_score(0);
  pane_->keys("F1");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(e2e::score_shown(pane_->grid(), 0)) << "F1 gives no character and must not end the wait";
  pane_->bytes({"\x1b"});
  expect_terminal_restored(0);
}

TEST_F(TerminalFaults, DropsWhatAHeldKeyTypesBeyondSixteenKeys) {
  start_kuku();
  wait_question();
  count_bells();
  // Two digits fill the field; every digit after them is refused with a bell.
  pane_->bytes({std::string(100, '1')});
  const auto burst = std::chrono::steady_clock::now();
  ASSERT_TRUE(wait_view([](const DrillView& v) { return v.field == "11"; }));
  bool taken = false;
  while (!taken && std::chrono::steady_clock::now() < burst + 5s) {
    pane_->bytes({"\x7f"});
    taken = pane_->wait_for([](const Grid& g) {
      const auto v = read_drill(g);
      return v && v->field.size() < 2;
    }, 250ms);
  }
  EXPECT_TRUE(taken) << "Backspace not taken within 5 s of the burst";
  EXPECT_LE(bells(), 16);
  EXPECT_GE(bells(), 1) << "no bell counted at all: the count does not work";
  pane_->keys("C-c");
  expect_terminal_restored(130);
}

TEST_F(TerminalFaults, ReadsMouseReportsAsNothing) {
  start_kuku();
  wait_question();
  count_bells();
  // An old-style report at column 20, row 21: its bytes are "4" and "5".
  pane_->bytes({"\x1b[M 45", "\x1b[<0;10;5M", "\x1b[<0;10;5m", "7"});
  ASSERT_TRUE(wait_view([](const DrillView& v) { return v.field == "7"; })) << "a report typed something";
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(read_drill(pane_->grid())->field, "7");
  EXPECT_EQ(bells(), 0);
  pane_->keys("C-c");
  expect_terminal_restored(130);
}

TEST_F(TerminalFaults, ShowsTrueColoursOnADirectColourTerminal) {
  start_kuku("TERM=xterm-direct ");
  const Pair q = wait_question();
  EXPECT_EQ(e2e::question_colour(pane_->grid()), true_colour(0xFFFF00));
  EXPECT_EQ(pane_->grid().at(1, 22).fg, true_colour(0xFFFFFF)) << "the count of right answers";
  answer_wrong(q);
  EXPECT_TRUE(pane_->wait_for([](const Grid& g) { return e2e::question_colour(g) == true_colour(0xFF0000); }))
      << "no red repaint";
  EXPECT_EQ(pane_->grid().at(1, 23).fg, true_colour(0xFF0000)) << "the count of wrong answers";
  pane_->keys("C-c");
  expect_terminal_restored(130);
}

// A terminal without colours and without an alternate screen.
TEST_F(TerminalFaults, ShowsAWrongAnswerWithoutColours) {
  start_kuku("TERM=vt100 ");
  const Pair q = wait_question();
  EXPECT_FALSE(pane_->grid().at(1, 2).reverse);
  EXPECT_TRUE(pane_->grid().at(1, 25).reverse) << "the F1 label";
  answer_wrong(q);
  const auto reversed = [](const Grid& g) {
    int ink = 0;
    for (int row = 2; row <= 21; ++row) {
      for (int column = 1; column <= 80; ++column) {
        if (g.at(column, row).ch != "#") continue;
        if (!g.at(column, row).reverse) return false;
        ++ink;
      }
    }
    return ink > 0;
  };
  EXPECT_TRUE(pane_->wait_for(reversed)) << "the wrong answer is not in reverse video";
  // The score does not stay on the screen: the drill's last, blank frame does.
  quit_to_score(0);
  pane_->literal("a");
  expect_terminal_restored(0);
  EXPECT_FALSE(pane_->grid().contains("#")) << "the score is left on the screen";
}

TEST_F(TerminalFaults, RefusesATerminalThatCannotMoveItsCursor) {
  start_kuku("TERM=dumb ");
  expect_terminal_restored(1);
  EXPECT_TRUE(pane_->grid().contains("cannot move its cursor"));
}

}  // namespace
