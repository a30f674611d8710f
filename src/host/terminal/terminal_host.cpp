#include "host/terminal/terminal_host.h"

#include "host/system_clock.h"
#include "host/terminal/size_message.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <string>
#include <system_error>

namespace host::terminal {

namespace {

using namespace std::chrono_literals;

constexpr auto BELL_TIME = std::chrono::milliseconds(pc98::BELL_TONE_MS + pc98::BELL_GAP_MS);
// How long a sequence may take to arrive whole: a slow link splits one.
constexpr auto ESCAPE_WAIT = 100ms;

// A signal's usual exit status, as a shell reports it; Ctrl-C gives 130.
int status_for(int signo) { return 128 + signo; }

// Direct colour is told by terminfo's RGB flag or by more colours than 256.
Palette terminal_palette() {
  if (!has_colors()) return Palette::None;
  if (tigetflag("RGB") > 0 || COLORS > 256) return Palette::Direct;
  return COLORS >= 256 ? Palette::Many : Palette::Eight;
}

bool has_capability(const char* name) {
  const char* s = tigetstr(name);
  return s != nullptr && s != reinterpret_cast<const char*>(-1);
}

}  // namespace

TerminalHost::TerminalHost(Session& session)
    : session_(session), palette_(terminal_palette()), inverse_(has_capability("rev") ? A_REVERSE : A_BOLD) {}

pc98::KeyCode TerminalHost::wait_key(const pc98::Screen& screen) {
  present(screen);
  read_keys();  // what was typed while the drill was busy, as far as the buffer holds
  while (keys_.empty()) pump(std::nullopt);
  return *keys_.pop();
}

void TerminalHost::bell(const pc98::Screen& screen) {
  present(screen);
  beep();
  const auto until = Clock::now() + BELL_TIME;
  while (Clock::now() < until) pump(until);
}

void TerminalHost::discard_typed_keys() {
  read_keys();  // what has arrived so far, so that a break among it still counts
  keys_.clear();
}

// A terminal without an alternate screen keeps what the drill leaves: its
// blank screen, rather than the score.
void TerminalHost::program_ended(const pc98::Screen& screen) {
  if (session_.keeps_last_frame()) present(screen);
  showing_ = nullptr;
}

std::uint64_t TerminalHost::monotonic_ns() { return system_monotonic_ns(); }

pc98::TimeOfDay TerminalHost::local_time() { return system_local_time(); }

void TerminalHost::present(const pc98::Screen& screen) {
  showing_ = &screen;
  draw_frame();
}

void TerminalHost::draw_frame() {
  int rows = 0, columns = 0;
  getmaxyx(stdscr, rows, columns);
  if (rows < pc98::TEXT_ROWS || columns < pc98::TEXT_COLUMNS) {
    show_size_message(rows, columns);
    return;
  }
  compose(*showing_, sjis_, palette_, frame_);
  if (!drawn_valid_) erase();
  const int top = (rows - pc98::TEXT_ROWS) / 2, left = (columns - pc98::TEXT_COLUMNS) / 2;
  for (int row = 0; row < pc98::TEXT_ROWS; ++row) {
    for (int column = 0; column < pc98::TEXT_COLUMNS; ++column) {
      const std::size_t i = static_cast<std::size_t>(row * pc98::TEXT_COLUMNS + column);
      if (drawn_valid_ && same_look(frame_[i], drawn_[i])) continue;
      // The right half of a full-width character is drawn with its left half.
      draw_cell(frame_[i].ch == 0 && column > 0 ? column - 1 : column, row, top, left);
    }
  }
  drawn_ = frame_;
  drawn_valid_ = true;
  const pc98::Screen& s = *showing_;
  leaveok(stdscr, s.cursor_visible ? FALSE : TRUE);
  curs_set(s.cursor_visible ? 1 : 0);
  if (s.cursor_visible) move(top + s.cursor_row, left + s.cursor_column);
  refresh();
}

void TerminalHost::draw_cell(int column, int row, int top, int left) {
  const TermCell& t = frame_[static_cast<std::size_t>(row * pc98::TEXT_COLUMNS + column)];
  const wchar_t text[2] = {t.ch == 0 ? L' ' : static_cast<wchar_t>(t.ch), L'\0'};
  int pair = palette_ != Palette::None ? alloc_pair(t.fg, t.bg) : 0;
  if (pair < 0) pair = 0;
  cchar_t c{};
  setcchar(&c, text, t.inverse ? static_cast<attr_t>(inverse_) : A_NORMAL, 0, &pair);
  mvadd_wch(top + row, left + column, &c);
}

void TerminalHost::show_size_message(int rows, int columns) {
  const std::vector<std::string> lines = size_message(columns, rows);
  erase();
  const int top = (rows - static_cast<int>(lines.size()) + 1) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = text_width(lines[i]);
    mvaddstr(top + static_cast<int>(i), (columns - width) / 2, lines[i].c_str());
  }
  leaveok(stdscr, TRUE);
  curs_set(0);
  refresh();
  drawn_valid_ = false;
}

void TerminalHost::repaint() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0) {
    resizeterm(size.ws_row, size.ws_col);
    session_.resized(size.ws_row);
  }
  clearok(curscr, TRUE);  // what the terminal kept of the old picture is unknown
  drawn_valid_ = false;
  if (showing_ != nullptr) draw_frame();
}

// Ctrl-Z: as vim and less do, the terminal goes back to the shell while the
// drill is stopped; the typed digits and the counts are kept, being the
// machine's, and the screen comes back whole.
void TerminalHost::suspend() {
  session_.suspend();
  repaint();
}

void TerminalHost::pump(std::optional<Clock::time_point> deadline) {
  auto until = deadline;
  if (escape_deadline_ && (!until || *escape_deadline_ < *until)) until = escape_deadline_;
  int timeout_ms = -1;
  if (until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now());
    timeout_ms = left.count() < 0 ? 0 : static_cast<int>(left.count());
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {session_.signal_fd(), POLLIN, 0}};
  const int ready = poll(fds, 2, timeout_ms);
  if (ready < 0 && errno != EINTR) {
    throw std::system_error(errno, std::generic_category(), "cannot wait for keys from the terminal");
  }
  if (ready > 0 && (fds[1].revents & POLLIN)) {
    for (const int signo : session_.take_signals()) {
      if (signo == SIGWINCH) {
        repaint();
      } else if (signo == SIGTSTP) {
        suspend();
      } else if (signo == SIGCONT) {  // stopped from outside meanwhile
        session_.resume();
        repaint();
      } else {
        throw pc98::ProgramBreak(status_for(signo), "ended by a signal");
      }
    }
  }
  if (ready > 0 && fds[0].revents != 0) read_keys();
  if (escape_deadline_ && Clock::now() >= *escape_deadline_) {
    std::vector<Input> inputs;
    decoder_.flush(inputs);
    escape_deadline_.reset();
    take(inputs);
  }
}

void TerminalHost::read_keys() {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  while (poll(&fd, 1, 0) > 0) {
    char bytes[4096];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;  // someone else took the bytes
    // Nothing more can come: the terminal has gone (raw mode has no end-of-file key).
    if (n <= 0) throw pc98::ProgramBreak(status_for(SIGHUP), "the terminal went away");
    std::vector<Input> inputs;
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), inputs);
    escape_deadline_ = decoder_.pending() ? std::optional(Clock::now() + ESCAPE_WAIT) : std::nullopt;
    take(inputs);
  }
}

void TerminalHost::take(const std::vector<Input>& inputs) {
  for (const Input& in : inputs) {
    if (in.kind == Input::Kind::Break) throw pc98::ProgramBreak(status_for(SIGINT), "interrupted");
    if (in.kind == Input::Kind::Suspend) {
      suspend();
    } else {
      keys_.push(in.key);
    }
  }
}

}  // namespace host::terminal
