/*
 * Drives a private tmux server and turns its pane into cells that a test can inspect. Input goes
 * in through send-keys; the picture comes back as one stream of text and escape sequences, which
 * Grid's constructor replays into a fixed array of cells. Every tmux call goes through
 * TmuxPane::tmux(), which reaches the server by a socket inside the pane's own TempDir, so that
 * directory must exist before the server starts and outlive it. The pane's size is held here too
 * and must agree with tmux's, since Grid places characters by it.
 */
#include "tmux_pane.h"

#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/process.h"

namespace e2e {

namespace {

// UTF-8 sequence length from its first byte.
std::size_t utf8_length(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

char32_t utf8_code(const std::string& s, std::size_t i, std::size_t n) {
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
  if (n == 1) return b(0);
  if (n == 2) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (n == 3) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

// The characters these tests meet: kana, kanji and full-width forms are wide.
bool wide(char32_t c) { return (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xFF01 && c <= 0xFF60); }

// Applies one SGR sequence to the running style. The references point into `style`, so the reset
// on 0 changes them as well.
void apply_sgr(const std::string& params, PaneCell& style) {
  int& fg = style.fg;
  int& bg = style.bg;
  bool& reverse = style.reverse;
  std::vector<int> p;
  int n = 0;
  bool any = false;
  // The added ";" closes the last number, and an empty field counts as 0: a bare ESC[m becomes
  // {0}, a reset.
  for (char c : params + ";") {
    if (c >= '0' && c <= '9') {
      n = n * 10 + (c - '0');
      any = true;
    } else {
      p.push_back(any ? n : 0);
      n = 0;
      any = false;
    }
  }
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int v = p[i];
    if (v == 0) {
      style = PaneCell{};
    } else if (v == 1) {
      style.bold = true;
    } else if (v == 22) {
      style.bold = false;
    } else if (v == 7) {
      reverse = true;
    } else if (v == 27) {
      reverse = false;
    } else if ((v == 38 || v == 48) && i + 2 < p.size() && p[i + 1] == 5) {
      (v == 38 ? fg : bg) = p[i + 2];
      // Skips the colour's arguments, which would otherwise be read as codes of their own: in
      // 38;5;7 the 7 would switch reverse on.
      i += 2;
    } else if ((v == 38 || v == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      (v == 38 ? fg : bg) = true_colour(p[i + 2] << 16 | p[i + 3] << 8 | p[i + 4]);
      i += 4;
    } else if (v == 39) {
      fg = -1;
    } else if (v == 49) {
      bg = -1;
    } else if (v >= 30 && v <= 37) {
      fg = v - 30;
    } else if (v >= 40 && v <= 47) {
      bg = v - 40;
    } else if (v >= 90 && v <= 97) {
      fg = v - 90 + 8;
    } else if (v >= 100 && v <= 107) {
      bg = v - 100 + 8;
    }
  }
}

}  // namespace

// Replays the capture from the top left, counting rows and columns from 0. Cells the capture
// doesn't reach stay default blanks.
Grid::Grid(const std::string& capture, int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {
  PaneCell style;
  int column = 0, row = 0;
  for (std::size_t i = 0; i < capture.size();) {
    const char c = capture[i];
    if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t j = i + 2;
      while (j < capture.size() && !(capture[j] >= 0x40 && capture[j] <= 0x7E)) ++j;
      if (j < capture.size() && capture[j] == 'm') apply_sgr(capture.substr(i + 2, j - i - 2), style);
      // Sequences other than SGR are dropped. An unfinished one leaves j at the end of the
      // capture, which ends the loop.
      i = j + 1;
      continue;
    }
    if (c == '\n') {
      ++row;
      column = 0;
      ++i;
      continue;
    }
    const std::size_t n = utf8_length(static_cast<unsigned char>(c));
    const std::string ch = capture.substr(i, n);
    const bool is_wide = wide(utf8_code(capture, i, std::min(n, capture.size() - i)));
    // Text beyond the pane is discarded, but the column still advances.
    if (row < rows_ && column < columns_) {
      PaneCell& cell = cells_[static_cast<std::size_t>(row * columns_ + column)];
      cell = style;
      cell.ch = ch;
      // The right half takes the same colours but no text, so text() yields a wide character once.
      // One at column 4 fills 4 and 5, and the next goes to 6.
      if (is_wide && column + 1 < columns_) {
        cells_[static_cast<std::size_t>(row * columns_ + column + 1)] = style;
        cells_[static_cast<std::size_t>(row * columns_ + column + 1)].ch = "";
      }
    }
    column += is_wide ? 2 : 1;
    i += n;
  }
}

const PaneCell& Grid::at(int column, int row) const {
  if (column < 1 || column > columns_ || row < 1 || row > rows_) throw std::out_of_range("outside the pane");
  return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
}

std::string Grid::text(int column, int row, int cells) const {
  std::string out;
  // Stops at the right edge instead of throwing; a start before column 1 or a bad row still throws
  // from at().
  for (int c = column; c < column + cells && c <= columns_; ++c) out += at(c, row).ch;
  return out;
}

bool Grid::contains(const std::string& s) const {
  for (int r = 1; r <= rows_; ++r) {
    if (row_text(r).find(s) != std::string::npos) return true;
  }
  return false;
}

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  // A quote can't stand inside single quotes, so each one closes the string, adds an escaped quote
  // and reopens it: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

TempDir::TempDir() {
  // mkdtemp overwrites the X's in place, so path_ is taken from `pattern` only afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "kuku-e2e-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory for the test");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports failure without throwing, as a destructor must not.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

TmuxPane::TmuxPane(int columns, int rows, const std::string& command) : columns_(columns), rows_(rows) {
  // exec puts the command in the shell's place, so pane_pid() gives the command's process.
  // /dev/null as configuration keeps the user's tmux settings out.
  tmux("-f /dev/null new-session -d -s kuku -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
       shell_quote("TERM=tmux-256color exec " + command));
}

// Runs before dir_ is destroyed, while the socket is still there to reach the server.
TmuxPane::~TmuxPane() { tmux("kill-server"); }

std::string TmuxPane::tmux(const std::string& args) const {
  // Error messages and the exit status are dropped, so a failed command looks like one that
  // printed nothing.
  return test::run_command("tmux -S " + shell_quote(dir() + "/tmux") + " " + args + " 2>/dev/null").output;
}

void TmuxPane::literal(const std::string& text) const { tmux("send-keys -t kuku -l " + shell_quote(text)); }

void TmuxPane::bytes(const std::vector<std::string>& keys) const {
  // Well below the size of the message that carries a command to the server.
  constexpr std::size_t CHUNK_BYTES = 1000;
  static constexpr char HEX[] = "0123456789abcdef";
  std::string hex;
  std::size_t bytes_in_chunk = 0;
  const auto send = [&] {
    if (!hex.empty()) tmux("send-keys -t kuku -H" + hex);
    hex.clear();
    bytes_in_chunk = 0;
  };
  for (const std::string& key : keys) {
    // Sends what is pending when the next key won't fit: 998 bytes and a 3-byte key make two
    // calls. A key longer than the limit still goes whole.
    if (bytes_in_chunk + key.size() > CHUNK_BYTES) send();
    for (const char c : key) {
      const auto b = static_cast<unsigned char>(c);
      // Each byte becomes a space and two hex digits, ESC being " 1b"; the leading space also
      // separates the first from -H.
      hex += {' ', HEX[b >> 4], HEX[b & 0xF]};
    }
    bytes_in_chunk += key.size();
  }
  send();
}

int TmuxPane::pane_pid() const { return std::stoi(tmux("display-message -t kuku -p '#{pane_pid}'")); }

std::vector<int> children_of(int pid) {
  const std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children";
  std::ifstream in(task);
  std::vector<int> children;
  // If the process has gone, the file doesn't open and the list is empty.
  for (int child = 0; in >> child;) children.push_back(child);
  return children;
}

// -e keeps the colours, and -N the trailing spaces, whose background would otherwise be lost.
Grid TmuxPane::grid() const { return Grid(tmux("capture-pane -t kuku -p -e -N"), columns_, rows_); }

void TmuxPane::resize(int columns, int rows) {
  tmux("resize-window -t kuku -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  // grid() lays out later captures by these, so they must follow the window.
  columns_ = columns;
  rows_ = rows;
}

bool TmuxPane::wait_for(const std::function<bool(const Grid&)>& ready, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Checked before the clock, so `ready` runs at least once even with a zero time-out, and once
    // more after the last sleep.
    if (ready(grid())) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace e2e
