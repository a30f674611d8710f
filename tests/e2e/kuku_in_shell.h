// A shell in an 80 x 25 tmux pane, from which kuku is run between two
// `stty -a`, so that a test can see the terminal given back as it was.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "drill_screen.h"
#include "support/process.h"
#include "tmux_pane.h"

namespace e2e {

using test::read_file;

class TerminalE2E : public testing::Test {
 protected:
  ~TerminalE2E() override { pane_.reset(); }  // the shell gone before its directory

  // A fresh shell that dumps no core, whatever signal ends kuku.
  void open_shell() {
    std::remove((dir_ + "/before").c_str());
    std::remove((dir_ + "/after").c_str());
    // No history: a shell ending as its directory is removed would write it
    // back there, and leave the directory behind.
    pane_.emplace(80, 25,
                  "env -i PATH=/usr/bin:/bin HOME=" + dir_ + " LANG=C.UTF-8 TERM=tmux-256color PS1='$ ' bash --norc "
                  "--noprofile +o history");
    ASSERT_TRUE(pane_->wait_for([](const Grid& g) { return g.contains("$"); })) << "no shell prompt";
    type_line("ulimit -c 0; clear");
  }
  void type_line(const std::string& line) {
    pane_->literal(line);
    pane_->keys("Enter");
  }
  // What says how kuku ended, and the line settings after it.
  std::string status_and_settings() const { return "echo status=$?; stty -a > " + dir_ + "/after"; }
  // Runs kuku, after `environment` (assignments such as "LC_ALL=C "), from a fresh shell.
  void start_kuku(const std::string& environment = "") {
    open_shell();
    type_line("stty -a > " + dir_ + "/before; " + environment + KUKU_BINARY + "; " + status_and_settings());
  }
  // The running kuku, a child of the shell; 0 when there is none.
  int kuku_pid() const {
    const std::vector<int> children = children_of(pane_->pane_pid());
    return children.empty() ? 0 : children.front();
  }
  // The question, once the whole screen of the drill is there: a frame can
  // reach the terminal in pieces, the labels after the glyphs.
  Pair wait_question(std::optional<Pair> not_this = std::nullopt) {
    std::optional<Pair> q;
    EXPECT_TRUE(pane_->wait_for([&](const Grid& g) {
      q = open_question(g);
      return q && q != not_this && read_drill(g).has_value();
    })) << "no question on the screen";
    return q.value_or(Pair{0, 0});
  }
  // Bells counted by tmux as they ring.
  void count_bells() {
    pane_->tmux("set-hook -g alert-bell " + e2e::shell_quote("run-shell 'echo >> " + dir_ + "/bells'"));
  }
  int bells() const {
    const std::string rung = test::read_file(dir_ + "/bells");
    return static_cast<int>(std::count(rung.begin(), rung.end(), '\n'));
  }
  // What a process has read so far, in bytes.
  static long bytes_read(int pid) {
    std::istringstream io(test::read_file("/proc/" + std::to_string(pid) + "/io"));
    std::string name;
    long n = -1;
    io >> name >> n;
    return name == "rchar:" ? n : -1;
  }
  // The process sleeps in its key wait (poll), having taken what it read.
  static bool waiting_for_keys(int pid) {
    const std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t end = stat.rfind(") ");
    return end != std::string::npos && stat.compare(end + 2, 1, "S") == 0 &&
           test::read_file("/proc/" + std::to_string(pid) + "/wchan").find("poll") != std::string::npos;
  }
  bool wait_text(int column, int row, const std::string& text) {
    const int cells = static_cast<int>(text.size());  // enough columns for any of these texts
    return pane_->wait_for([&](const Grid& g) { return g.text(column, row, cells).rfind(text, 0) == 0; });
  }
  // The shell is back, said how kuku ended, and the line settings are as before.
  void expect_terminal_restored(int status) {
    ASSERT_TRUE(pane_->wait_for([&](const Grid& g) { return g.contains("status=" + std::to_string(status)); }))
        << "kuku did not end with status " << status;
    ASSERT_TRUE(pane_->wait_for([&](const Grid&) { return !read_file(dir_ + "/after").empty(); }));
    EXPECT_EQ(read_file(dir_ + "/after"), read_file(dir_ + "/before"));
    EXPECT_EQ(pane_->tmux("display-message -t kuku -p '#{alternate_on} #{cursor_flag} #{keypad_flag} "
                          "#{keypad_cursor_flag} #{mouse_any_flag} #{mouse_sgr_flag}'"),
              "0 1 0 0 0 0\n")
        << "alternate screen, cursor shown, keypad mode, cursor-key mode, mouse reports";
    // The shell's words in its own colours (on a terminal without an
    // alternate screen the drill stays above them).
    const Grid g = pane_->grid();
    for (int row = 1; row <= 25; ++row) {
      if (g.row_text(row).find("status=") != std::string::npos) {
        EXPECT_EQ(g.at(1, row).bg, -1) << "colours reset";
      }
    }
  }

  TempDir temp_;
  const std::string dir_ = temp_.path();
  std::optional<TmuxPane> pane_;
};

}  // namespace e2e
