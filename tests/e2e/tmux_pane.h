// A tmux server of its own, with one pane, for tests that run the real
// binary in a terminal: keys in with send-keys, the picture back with
// capture-pane, read as a grid of cells with their colours.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

struct PaneCell {
  std::string ch = " ";  // UTF-8; empty on the right half of a wide character
  int fg = -1;           // 256-colour numbers or true_colour(), -1 for the terminal's default
  int bg = -1;
  bool reverse = false;
  bool bold = false;
};

// A colour given as RGB (SGR 38;2), told apart from the 256 numbered ones.
constexpr int true_colour(int rgb) { return 0x1000000 | rgb; }

class Grid {
 public:
  // capture-pane -e output: one stream, since colours carry across lines.
  Grid(const std::string& capture, int columns, int rows);
  // Cells from (column, row), both from 1.
  const PaneCell& at(int column, int row) const;
  // The text of `cells` columns from (column, row).
  std::string text(int column, int row, int cells) const;
  std::string row_text(int row) const { return text(1, row, columns_); }
  bool contains(const std::string& s) const;

 private:
  int columns_, rows_;
  std::vector<PaneCell> cells_;
};

// A directory of the test's own, removed with all it holds when the test
// ends, however it ends.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class TmuxPane {
 public:
  // Starts a server with a pane of that size running `command` in sh,
  // TERM=tmux-256color. The server's socket is in a directory of its own,
  // which goes with the server.
  TmuxPane(int columns, int rows, const std::string& command);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  std::string tmux(const std::string& args) const;  // runs a tmux command, returns its output
  // Where a test may keep files for as long as the pane lives.
  const std::string& dir() const { return dir_.path(); }
  void keys(const std::string& names) const { tmux("send-keys -t kuku " + names); }
  void literal(const std::string& text) const;
  // Each key's bytes exactly as a terminal sends them, back to back, in as
  // few send-keys calls as tmux takes; a key is never split between two
  // calls, so no escape sequence is cut off by the pause between them.
  void bytes(const std::vector<std::string>& keys) const;
  int pane_pid() const;  // the process the pane runs
  Grid grid() const;
  void resize(int columns, int rows);
  // Polls the pane until `ready` holds; false after the time-out.
  bool wait_for(const std::function<bool(const Grid&)>& ready,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  TempDir dir_;
  int columns_, rows_;
};

std::string shell_quote(const std::string& s);
// The processes whose parent is `pid`.
std::vector<int> children_of(int pid);

}  // namespace e2e
