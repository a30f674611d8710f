// The real binary in tmux, the ways users meet its faults: signals sent from
// another shell, Ctrl-Z, Esc pressed with another key, held keys and stray
// mouse reports, and terminals of every kind of colour or none.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <functional>
#include <sstream>
#include <optional>
#include <string>

#include "drill_screen.h"
#include "support/process.h"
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
  // Every byte the pane's programs write from now on, kept in order.
  void record_output() { pane_->tmux("pipe-pane -t kuku -O " + e2e::shell_quote("cat >> " + dir_ + "/out")); }
  std::string output() const { return test::read_file(dir_ + "/out"); }
  bool wait_output(const std::string& bytes) {
    return pane_->wait_for([&](const Grid&) { return output().find(bytes) != std::string::npos; });
  }
  // Runs kuku as start_kuku() does, with its output recorded.
  void start_recorded(const std::string& environment) {
    open_shell();
    record_output();
    type_line("stty -a > " + dir_ + "/before; " + environment + KUKU_BINARY + "; " + status_and_settings());
  }
  // A terminfo entry of the test's own, made with tic; the environment that uses it.
  std::string terminfo(const std::string& name, const std::string& capabilities) {
    const std::string source = dir_ + "/" + name + ".ti";
    FILE* f = std::fopen(source.c_str(), "w");
    std::fprintf(f, "%s|a crafted entry,\n\t%s\n", name.c_str(), capabilities.c_str());
    std::fclose(f);
    const test::CommandResult r =
        test::run_command("tic -x -o " + dir_ + "/terminfo " + source + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.output;
    return "TERMINFO=" + dir_ + "/terminfo TERM=" + name + " ";
  }
  // The row (from 1) whose text starts with `text`; 0 when none does.
  static int row_starting(const Grid& g, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
      if (g.row_text(row).rfind(text, 0) == 0) return row;
    }
    return 0;
  }
  // kuku has ended by Ctrl-C and the shell's words stand on a line of their
  // own below the drill, whose last row is left whole above them.
  void expect_clean_line_below_the_drill() {
    ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return row_starting(g, "status=130") != 0; }))
        << "no status on a line of its own";
    const Grid g = pane_->grid();
    const int row = row_starting(g, "status=130");
    EXPECT_EQ(g.row_text(row).find_last_not_of(' '), std::string("status=130").size() - 1) << g.row_text(row);
    ASSERT_GT(row, 1);
    EXPECT_NE(g.row_text(row - 1).find("Ｆ１：終了"), std::string::npos) << "the F1 label, above: " << g.row_text(row - 1);
  }
};

// A terminal with the drill's sixteen colours, and a minimal ANSI one
// (alternate screen, keypad, colours) to cut up in the entries below.
const std::string BASE_ENTRY =
    "am, cols#80, lines#25, colors#8, bel=^G, clear=\\E[H\\E[2J, el=\\E[K, civis=\\E[?25l, cnorm=\\E[?25h, "
    "smkx=\\E[?1h\\E=, rmkx=\\E[?1l\\E>, setaf=\\E[3%p1%dm, setab=\\E[4%p1%dm, rev=\\E[7m, bold=\\E[1m, ";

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

// A terminal in newline mode sends CR LF for Return: one Enter, so the wait
// after a right answer is left to the next key, not to the LF.
TEST_F(TerminalFaults, TakesCrLfAsOneEnter) {
  start_kuku();
  const Pair q = wait_question();
  const int kuku = kuku_pid();
  ASSERT_NE(kuku, 0);
  const int product = q.left * q.right;
  pane_->literal(std::to_string(product));
  ASSERT_TRUE(wait_view([&](const DrillView& v) { return v.field == std::to_string(product); }));
  const long before = bytes_read(kuku);
  pane_->bytes({"\r\n"});
  EXPECT_TRUE(pane_->wait_for([&](const Grid& g) {
    const auto v = read_drill(g);
    return v && v->question == q && v->right == 1 &&
           e2e::glyph_at(g, glyph::glyph_digit[static_cast<std::size_t>(product % 10)], glyph::ANSWER_ONES_COLUMN) &&
           bytes_read(kuku) >= before + 2 && waiting_for_keys(kuku);
  })) << "the answer is not shown waiting for a key";
  // This key ends the wait; had the LF ended it, the digit would go into the
  // next answer and spoil it.
  pane_->literal("7");
  const Pair next = wait_question(q);
  pane_->literal(std::to_string(next.left * next.right));
  pane_->keys("Enter");
  EXPECT_TRUE(wait_view([](const DrillView& v) { return v.right == 2 && v.wrong == 0; }))
      << "the key after CR LF went into the next answer";
  pane_->keys("C-c");
  expect_terminal_restored(130);
}

TEST_F(TerminalFaults, EndsTheFinalWaitOnEscButNotOnF1) {
  start_kuku();
  wait_question();
  quit_to_score(0);
  const int kuku = kuku_pid();
  ASSERT_NE(kuku, 0);
  const long before = bytes_read(kuku);
  pane_->keys("F1");
  EXPECT_TRUE(pane_->wait_for([&](const Grid&) { return bytes_read(kuku) >= before + 3 && waiting_for_keys(kuku); }))
      << "F1 gives no character and must not end the wait";
  EXPECT_TRUE(e2e::score_shown(pane_->grid(), 0));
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

// Mouse reports and what terminals send of their own: cursor position,
// device attributes, a mode report, focus, the marks around a paste.
TEST_F(TerminalFaults, ReadsMouseReportsAndTheTerminalsRepliesAsNothing) {
  start_recorded("");
  wait_question();
  // Asked for, so that the wheel is no arrow keys; put back at the end.
  EXPECT_EQ(pane_->tmux("display-message -t kuku -p '#{mouse_standard_flag} #{mouse_sgr_flag}'"), "1 1\n");
  // An old-style report at column 20, row 21: its bytes are "4" and "5".
  // The digit's echo comes after any bell the reports before it would ring.
  const std::size_t from = output().size();
  pane_->bytes({"\x1b[M 45", "\x1b[<0;10;5M", "\x1b[<0;10;5m", "\x1b[5;5R", "\x1b[?1;2c", "\x1b[>0;95;0c",
                "\x1b[?2004;2$y", "\x1b[I", "\x1b[O", "\x1b[200~", "\x1b[201~", "7"});
  ASSERT_TRUE(wait_view([](const DrillView& v) { return v.field == "7"; })) << "a report typed something";
  ASSERT_TRUE(wait_output(e2e::full_width("7")));
  const std::string out = output().substr(from);
  EXPECT_EQ(out.substr(0, out.find(e2e::full_width("7"))).find('\a'), std::string::npos) << "a bell rang";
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

// A cursor the terminal cannot hide waits in the answer field, where the
// next digit goes: column 70, 72 after one digit, 74 after two.
TEST_F(TerminalFaults, KeepsACursorItCannotHideInTheAnswerField) {
  for (const char* term : {"vt100", "ansi"}) {
    SCOPED_TRACE(term);
    start_kuku(std::string("TERM=") + term + " ");
    wait_question();
    const auto cursor_at = [&](int column, int row) {
      const std::string want = std::to_string(column - 1) + " " + std::to_string(row - 1) + "\n";
      return pane_->wait_for(
          [&](const Grid&) { return pane_->tmux("display-message -t kuku -p '#{cursor_x} #{cursor_y}'") == want; });
    };
    EXPECT_TRUE(cursor_at(70, 23)) << "at the question";
    pane_->literal("4");
    EXPECT_TRUE(cursor_at(72, 23)) << "after one digit";
    pane_->literal("2");
    EXPECT_TRUE(cursor_at(74, 23)) << "after two digits";
    pane_->keys("BSpace");
    EXPECT_TRUE(cursor_at(72, 23)) << "after Backspace";
    pane_->keys("C-c");
    expect_terminal_restored(130);
  }
}

TEST_F(TerminalFaults, RefusesATerminalThatCannotMoveItsCursor) {
  start_kuku("TERM=dumb ");
  expect_terminal_restored(1);
  EXPECT_TRUE(pane_->grid().contains("cannot move its cursor"));
}

// The labels in the bytes of the locale's own set, never in UTF-8 (a set
// that extends EUC-JP or Shift_JIS gets their bytes), and the wedges beside
// the answer box with them.
TEST_F(TerminalFaults, WritesTheLabelsInTheLocalesOwnEncoding) {
  struct Row {
    const char* locale;
    std::string correct_label;  // せいかい数：
  };
  for (const Row& r : {Row{"ja_JP.eucJP", "\xA4\xBB\xA4\xA4\xA4\xAB\xA4\xA4\xBF\xF4\xA1\xA7"},
                       Row{"ja_JP.SJIS", "\x82\xB9\x82\xA2\x82\xA9\x82\xA2\x90\x94\x81\x46"},
                       Row{"ja_JP.EUC-JISX0213", "\xA4\xBB\xA4\xA4\xA4\xAB\xA4\xA4\xBF\xF4\xA1\xA7"},
                       Row{"ja_JP.PCK", "\x82\xB9\x82\xA2\x82\xA9\x82\xA2\x90\x94\x81\x46"}}) {
    SCOPED_TRACE(r.locale);
    start_recorded(std::string("LC_ALL=") + r.locale + " ");
    EXPECT_TRUE(wait_output(r.correct_label)) << "no label in the locale's bytes";
    EXPECT_EQ(output().find("\xE3\x81\x9B"), std::string::npos) << "せ in UTF-8";
    // The wedges beside the answer box show, each one yellow cell. (tmux
    // reads the pane as UTF-8 and drops the Japanese, so the row is counted,
    // not its columns.)
    EXPECT_TRUE(pane_->wait_for([](const Grid& g) {
      int yellow = 0;
      for (int column = 1; column <= 80; ++column) yellow += g.at(column, 23).bg == e2e::colours::YELLOW ? 1 : 0;
      return yellow == 2;
    })) << "no wedges";
    pane_->keys("C-c");
    expect_terminal_restored(130);
  }
}

// Full-width digits, as an input method commits them, answer as the
// main row's do: no bell, the answer counted.
TEST_F(TerminalFaults, TakesFullWidthDigitsAsAnAnswer) {
  start_recorded("");
  const Pair q = wait_question();
  const std::size_t from = output().size();
  std::vector<std::string> typed;
  for (const char d : std::to_string(q.left * q.right)) typed.push_back(e2e::full_width(std::string(1, d)));
  typed.push_back("\r");
  pane_->bytes(typed);
  ASSERT_TRUE(wait_view([](const DrillView& v) { return v.right == 1; })) << "the answer is not counted right";
  EXPECT_EQ(output().find('\a', from), std::string::npos) << "a bell rang";
  pane_->keys("C-c");
  expect_terminal_restored(130);
}

// Full-width ｎ and Ｙ answer the question whether to stop as n and Y do,
// with no bell: ｎ goes on to a question, Ｙ shows the score.
TEST_F(TerminalFaults, AnswersTheQuitPromptInFullWidth) {
  start_recorded("");
  wait_question();
  const std::size_t from = output().size();
  const auto asking = [](const DrillView& v) { return v.asking_to_quit; };
  pane_->keys("F1");
  ASSERT_TRUE(wait_view(asking));
  pane_->bytes({"ｎ"});
  ASSERT_TRUE(wait_view([](const DrillView& v) { return !v.asking_to_quit; })) << "ｎ did not go on";
  pane_->keys("F1");
  ASSERT_TRUE(wait_view(asking));
  pane_->bytes({"Ｙ"});
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return e2e::score_shown(g, 0); })) << "Ｙ did not stop";
  EXPECT_EQ(output().find('\a', from), std::string::npos) << "a bell rang";
  pane_->bytes({"q"});
  expect_terminal_restored(0);
}

// At the score any character ends the wait, one beyond the keyboard's
// too: a kana, a half-width kana, a kanji.
TEST_F(TerminalFaults, EndsTheScoresWaitOnAnyCharacter) {
  for (const std::string typed : {"\xE3\x81\x82", "\xEF\xBD\xB1", "\xE4\xB9\x9D"}) {  // あ ｱ 九
    SCOPED_TRACE(testing::PrintToString(typed));
    start_kuku();
    wait_question();
    quit_to_score(0);
    pane_->bytes({typed});
    expect_terminal_restored(0);
  }
}

// A full-width digit typed in EUC-JP or Shift_JIS is echoed, with no bell.
TEST_F(TerminalFaults, TakesAFullWidthDigitInTheLocalesEncoding) {
  struct Row {
    const char* locale;
    std::string correct_label;  // せいかい数：
    std::string seven;          // ７, typed and echoed alike
  };
  for (const Row& r : {Row{"ja_JP.eucJP", "\xA4\xBB\xA4\xA4\xA4\xAB\xA4\xA4\xBF\xF4\xA1\xA7", "\xA3\xB7"},
                       Row{"ja_JP.SJIS", "\x82\xB9\x82\xA2\x82\xA9\x82\xA2\x90\x94\x81\x46", "\x82\x56"}}) {
    SCOPED_TRACE(r.locale);
    std::remove((dir_ + "/out").c_str());  // this row's output alone
    start_recorded(std::string("LC_ALL=") + r.locale + " ");
    ASSERT_TRUE(wait_output(r.correct_label)) << "no labels";
    const std::size_t from = output().size();
    pane_->bytes({r.seven});
    ASSERT_TRUE(wait_output(r.seven)) << "not echoed";
    EXPECT_EQ(output().find('\a', from), std::string::npos) << "a bell rang";
    pane_->keys("C-c");
    expect_terminal_restored(130);
  }
}

// A character typed in the locale's own bytes is one key: one bell for a
// kana, one for a kanji, before the digit after them is echoed.
TEST_F(TerminalFaults, RingsOnceForEachCharacterInTheLocalesEncoding) {
  struct Row {
    const char* locale;
    std::string correct_label;  // せいかい数：
    std::string kana, kanji;    // あ, 九
    std::string seven;          // ７, the echo
  };
  for (const Row& r : {Row{"ja_JP.eucJP", "\xA4\xBB\xA4\xA4\xA4\xAB\xA4\xA4\xBF\xF4\xA1\xA7", "\xA4\xA2", "\xB6\xE5",
                           "\xA3\xB7"},
                       Row{"ja_JP.SJIS", "\x82\xB9\x82\xA2\x82\xA9\x82\xA2\x90\x94\x81\x46", "\x82\xA0", "\x8B\xE3",
                           "\x82\x56"}}) {
    SCOPED_TRACE(r.locale);
    std::remove((dir_ + "/out").c_str());  // this row's output alone
    start_recorded(std::string("LC_ALL=") + r.locale + " ");
    ASSERT_TRUE(wait_output(r.correct_label)) << "no labels";
    const std::size_t from = output().size();
    pane_->bytes({r.kana, r.kanji, "7"});
    ASSERT_TRUE(wait_output(r.seven)) << "the digit after them is not echoed";
    const std::string out = output().substr(from);
    const std::string before_echo = out.substr(0, out.find(r.seven));
    EXPECT_EQ(std::count(before_echo.begin(), before_echo.end(), '\a'), 2) << "bells for a kana and a kanji";
    pane_->keys("C-c");
    expect_terminal_restored(130);
  }
}

// Nothing drawn, the terminal as it was, one sentence.
TEST_F(TerminalFaults, RefusesALocaleThatCannotShowJapanese) {
  for (const auto& [locale, charset] : {std::pair{"en_US.ISO-8859-1", "ISO-8859-1"}, std::pair{"ru_RU.KOI8-R", "KOI8-R"}}) {
    SCOPED_TRACE(locale);
    start_recorded(std::string("LANG=") + locale + " ");
    expect_terminal_restored(1);
    EXPECT_TRUE(pane_->grid().contains(std::string("uses ") + charset + ", which cannot")) << "no sentence";
    const std::string out = output();
    EXPECT_EQ(out.find("\x1b[?1049h"), std::string::npos) << "the alternate screen was taken";
    EXPECT_EQ(out.find("\x1b[?1h"), std::string::npos) << "the keypad was taken";
  }
}

// The machine's yellow and white as bright as they are: the sixteen's own
// bright colours, or bold where there are eight.
// TERM and the locale quoted in the sentence that refuses them: nothing of
// them acts on the terminal (no clearing, no title), and a long one is cut.
TEST_F(TerminalFaults, QuotesTheEnvironmentEscapedAndShort) {
  struct Row {
    std::string environment;  // as the shell's line gives it
    std::string said;
  };
  const std::string x57(57, 'x');
  for (const Row& r : {Row{"TERM=$'x\\e[2J\\e]0;title\\a' ", "(TERM=x\\x1B[2J\\x1B]0;title\\x07)"},
                       Row{"TERM=$(head -c 10000 /dev/zero | tr '\\0' x) ", "(TERM=" + x57 + "...)"},
                       Row{"LANG=$'xx.\\e[2J\\e]0;title\\a' ",
                           "(LANG=xx.\\x1B[2J\\x1B]0;title\\x07) uses \\x1B[2J\\x1B]0;title\\x07, which"},
                       Row{"LANG=xx.$(head -c 10000 /dev/zero | tr '\\0' y) ",
                           "(LANG=xx." + std::string(54, 'y') + "...) uses " + std::string(57, 'y') + "..., which"}}) {
    SCOPED_TRACE(r.environment);
    std::remove((dir_ + "/out").c_str());  // this row's output alone
    start_recorded(r.environment);
    expect_terminal_restored(1);
    const std::string out = output();
    const std::size_t said = out.find("kuku: ");
    ASSERT_NE(said, std::string::npos) << "no sentence";
    const std::string sentence = out.substr(said, out.find('\n', said) - said);
    EXPECT_NE(sentence.find(r.said), std::string::npos) << sentence;
    EXPECT_LT(sentence.size(), 300u) << "the sentence is not a line or two";
    EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "the screen was cleared";
    EXPECT_EQ(out.find("\x1b]0;"), std::string::npos) << "the title was set";
    EXPECT_NE(pane_->tmux("display-message -t kuku -p '#{pane_title}'"), "title\n");
  }
}

TEST_F(TerminalFaults, ShowsBrightYellowAndWhiteOnTerminalsOfFewColours) {
  struct Row {
    const char* term;
    int yellow, white;
    bool bold;
  };
  for (const Row& r : {Row{"xterm-16color", 11, 15, false}, Row{"rxvt-unicode", 11, 15, false},
                       Row{"linux", 3, 7, true}}) {
    SCOPED_TRACE(r.term);
    start_kuku(std::string("TERM=") + r.term + " ");
    wait_question();
    const Grid g = pane_->grid();
    EXPECT_EQ(e2e::question_colour(g), r.yellow);
    EXPECT_EQ(g.at(1, 22).fg, r.white) << "the count of right answers";
    EXPECT_EQ(g.at(1, 22).bold, r.bold);
    pane_->keys("C-c");
    expect_terminal_restored(130);
  }
}

// Without an alternate screen, or with one the terminal ignores, the shell
// goes on below the drill, on a line of its own; a cursor that cannot be
// hidden waits in the answer field.
TEST_F(TerminalFaults, LeavesACleanLineBelowTheDrillWithoutAnAlternateScreen) {
  start_kuku("TERM=vt100 ");
  question_with_a_digit();
  EXPECT_EQ(pane_->tmux("display-message -t kuku -p '#{cursor_y}'"), "22\n") << "the cursor is not in the answer field";
  pane_->keys("C-c");
  expect_terminal_restored(130);
  expect_clean_line_below_the_drill();
}

TEST_F(TerminalFaults, LeavesACleanLineBelowTheDrillInGnuScreenWithoutItsAlternateScreen) {
  open_shell();
  const std::string screen_dir = dir_ + "/screens";
  ASSERT_EQ(test::run_command("mkdir -m 700 " + screen_dir + " && : > " + dir_ + "/screenrc").status, 0);
  // The status and then a program that waits for Ctrl-D, so that screen's
  // window is seen after kuku ends, and screen ends with it.
  const std::string inner = std::string(KUKU_BINARY) + "; echo status=$?; exec cat";
  type_line("SCREENDIR=" + screen_dir + " screen -q -c " + dir_ + "/screenrc sh -c " + e2e::shell_quote(inner) +
            "; echo screen=done");
  wait_question();
  quit_to_score(0);
  pane_->literal("a");
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return row_starting(g, "status=0") != 0; }));
  EXPECT_FALSE(pane_->grid().contains("#")) << "the score is left on the screen";
  pane_->keys("C-d");
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains("screen=done"); })) << "screen did not end";

  type_line("SCREENDIR=" + screen_dir + " screen -q -c " + dir_ + "/screenrc sh -c " + e2e::shell_quote(inner) +
            "; echo screen=done");
  question_with_a_digit();
  pane_->keys("C-c");
  expect_clean_line_below_the_drill();
  pane_->keys("C-d");
  ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains("screen=done"); })) << "screen did not end";
}

// A sequence that would take the numbers it is given for pointers: refused
// before anything of the terminal is changed.
TEST_F(TerminalFaults, RefusesATerminfoEntryThatReadsANumberAsText) {
  for (const std::string& bad : {std::string("cup=\\E[%i%p1%s;%p2%dH, smcup=\\E[?1049h, rmcup=\\E[?1049l,"),
                                 std::string("cup=\\E[%i%p1%d;%p2%dH, smcup=\\E[?1049h, rmcup=\\E[?1049l, "
                                             "setaf=\\E[3%p1%:-3sm,")}) {
    SCOPED_TRACE(bad);
    open_shell();
    const std::string term = terminfo("kuku-hostile", BASE_ENTRY + bad);
    record_output();
    type_line("stty -a > " + dir_ + "/before; " + term + KUKU_BINARY + "; " + status_and_settings());
    expect_terminal_restored(1);
    EXPECT_TRUE(pane_->grid().contains("cannot be used safely"));
    EXPECT_EQ(output().find("\x1b[?1049h"), std::string::npos) << "the alternate screen was taken";
  }
}

// Restoring sequences longer than any fixed buffer: all of them are sent.
TEST_F(TerminalFaults, GivesTheTerminalBackWithRestoringSequencesOfAnyLength) {
  std::string padding;
  for (int i = 0; i < 200; ++i) padding += "\\E[0m";  // 800 bytes that change nothing
  for (const std::string& entry :
       {"cup=" + padding + "\\E[%i%p1%d;%p2%dH, sgr0=\\E[0m, smcup=\\E[?1049h, rmcup=\\E[?1049l,",
        "cup=\\E[%i%p1%d;%p2%dH, sgr0=" + padding + ", smcup=\\E[?1049h, rmcup=\\E[?1049l,",
        "cup=\\E[%i%p1%d;%p2%dH, sgr0=\\E[0m, smcup=\\E[?1049h, rmcup=" + padding + "\\E[?1049l,"}) {
    SCOPED_TRACE(entry.substr(0, 40));
    open_shell();
    const std::string term = terminfo("kuku-long", BASE_ENTRY + entry);
    type_line("stty -a > " + dir_ + "/before; " + term + KUKU_BINARY + "; " + status_and_settings());
    wait_question();
    quit_to_score(0);
    pane_->literal("a");
    expect_terminal_restored(0);
  }
}

}  // namespace
