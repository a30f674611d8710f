#include "host/terminal/terminal_host.h"

#include "host/front_end.h"
#include "host/system_clock.h"
#include "host/terminal/size_message.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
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

// Direct colour is told by terminfo's RGB flag or by more colours than 256.
ColourDepth colour_depth_of(const TerminalCodes& codes) {
  if (codes.colours == 0) return ColourDepth::None;
  if (codes.direct_colour || codes.colours > 256) return ColourDepth::Direct;
  return codes.colours >= 256 ? ColourDepth::Colours256 : ColourDepth::Basic;
}

// The drill is centred on a terminal larger than it.
int drill_top(int rows) { return (rows - pc98::TEXT_ROWS) / 2; }

}  // namespace

TerminalHost::TerminalHost(Session& session)
    : session_(session),
      output_(session.codes()),
      colour_depth_(colour_depth_of(session.codes())),
      decoder_(session.codes().encoding) {
  read_size();
  output_.add(session.codes().enter);  // with the first frame
}

void TerminalHost::wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) {
  present(screen, false);
  read_keys(keyboard);  // what was typed while the drill was busy, as far as the buffer holds
  while (keyboard.empty()) take_input_until(std::nullopt, keyboard);
}

void TerminalHost::bell(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) {
  present(screen, true);
  const auto until = Clock::now() + BELL_TIME;
  while (Clock::now() < until) take_input_until(until, keyboard);
}

void TerminalHost::take_typed_keys(pc98::KeyBuffer& keyboard) { read_keys(keyboard); }

// A terminal without an alternate screen, or one that ignores it (GNU
// screen's default), keeps what the drill leaves: its blank screen, rather
// than the score.
void TerminalHost::program_ended(const pc98::Screen& screen) {
  present(screen, false);
  showing_ = nullptr;
}

std::uint64_t TerminalHost::monotonic_ns() { return system_monotonic_ns(); }

pc98::TimeOfDay TerminalHost::local_time() { return system_local_time(); }

void TerminalHost::present(const pc98::Screen& screen, bool ring) {
  showing_ = &screen;
  draw_frame();
  if (ring && !too_small()) output_.bell();  // a bell for a screen the pupil cannot see
  output_.send(STDOUT_FILENO);
}

bool TerminalHost::too_small() const { return rows_ < pc98::TEXT_ROWS || columns_ < pc98::TEXT_COLUMNS; }

void TerminalHost::draw_frame() {
  if (too_small()) {
    show_size_message();
    return;
  }
  compose_cells(*showing_, colour_depth_, frame_, session_.codes().encoding == Encoding::Utf8);
  if (!drawn_valid_) output_.clear_screen();
  const int top = drill_top(rows_), left = (columns_ - pc98::TEXT_COLUMNS) / 2;
  for (int cell_y = 0; cell_y < pc98::TEXT_ROWS; ++cell_y) {
    for (int cell_x = 0; cell_x < pc98::TEXT_COLUMNS;) {
      const std::size_t i = static_cast<std::size_t>(cell_y * pc98::TEXT_COLUMNS + cell_x);
      // A full-width character is drawn whole when either of its halves changed.
      const int width = cell_x + 1 < pc98::TEXT_COLUMNS && frame_[i + 1].ch == 0 ? 2 : 1;
      bool changed = !drawn_valid_;
      for (std::size_t j = i; j < i + static_cast<std::size_t>(width); ++j) {
        changed = changed || !same_look(frame_[j], drawn_[j]);
      }
      if (changed) output_.put(top + cell_y, left + cell_x, frame_[i], width);
      cell_x += width;
    }
  }
  drawn_ = frame_;
  drawn_valid_ = true;
  const pc98::Screen& s = *showing_;
  const CellPlace cursor = cursor_place(s, !session_.codes().hide_cursor.empty());
  output_.place_cursor(s.cursor_visible, top + cursor.cell_y, left + cursor.cell_x);
}

void TerminalHost::show_size_message() {
  const std::vector<std::string> lines = size_message(columns_, rows_);
  output_.clear_screen();
  const int top = (rows_ - static_cast<int>(lines.size()) + 1) / 2;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int width = text_width(lines[i]);
    output_.put_text(top + static_cast<int>(i), (columns_ - width) / 2, lines[i]);
  }
  output_.place_cursor(false, 0, 0);
  drawn_valid_ = false;
}

void TerminalHost::read_size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else if (rows_ == 0) {
    rows_ = session_.codes().rows;
    columns_ = session_.codes().columns;
  }
  // The drill's last row where it fits, else the terminal's.
  session_.resized(rows_ >= pc98::TEXT_ROWS ? drill_top(rows_) + pc98::TEXT_ROWS - 1 : rows_ - 1);
}

void TerminalHost::repaint() {
  read_size();
  output_.forget();  // what the terminal kept of the old picture is unknown
  drawn_valid_ = false;
  if (showing_ == nullptr) return;
  draw_frame();
  output_.send(STDOUT_FILENO);
}

// Ctrl-Z: as vim and less do, the terminal goes back to the shell while the
// drill is stopped; the typed digits and the counts are kept, being the
// machine's, and the screen comes back whole.
void TerminalHost::suspend() {
  session_.suspend();
  output_.add(session_.codes().enter);
  repaint();
}

void TerminalHost::take_input_until(std::optional<Clock::time_point> deadline, pc98::KeyBuffer& keyboard) {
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
  // Keys first: a key typed before a resize counts at the size it was typed at.
  if (ready > 0 && fds[0].revents != 0) read_keys(keyboard);
  if (ready > 0 && (fds[1].revents & POLLIN)) {
    for (const int signo : session_.take_signals()) {
      if (signo == SIGWINCH) {
        repaint();
      } else if (signo == SIGTSTP) {
        suspend();
      } else if (signo == SIGCONT) {  // stopped from outside meanwhile
        session_.resume();
        output_.add(session_.codes().enter);
        repaint();
      } else {
        throw pc98::ProgramBreak(exit_status_for_signal(signo), pc98::BreakCause::Signal, "ended by a signal");
      }
    }
  }
  if (escape_deadline_ && Clock::now() >= *escape_deadline_) {
    std::vector<Input> inputs;
    decoder_.flush(inputs);
    escape_deadline_.reset();
    take(inputs, keyboard);
  }
}

void TerminalHost::read_keys(pc98::KeyBuffer& keyboard) {
  pollfd fd{STDIN_FILENO, POLLIN, 0};
  while (poll(&fd, 1, 0) > 0) {
    char bytes[4096];
    const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) break;  // someone else took the bytes
    // Nothing more can come: the terminal has gone (raw mode has no end-of-file key).
    if (n <= 0) {
      throw pc98::ProgramBreak(exit_status_for_signal(SIGHUP), pc98::BreakCause::Closed, "the terminal went away");
    }
    std::vector<Input> inputs;
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), inputs);
    escape_deadline_ = decoder_.pending() ? std::optional(Clock::now() + ESCAPE_WAIT) : std::nullopt;
    take(inputs, keyboard);
  }
}

void TerminalHost::take(const std::vector<Input>& inputs, pc98::KeyBuffer& keyboard) {
  for (const Input& in : inputs) {
    if (in.kind == Input::Kind::Break) {
      throw pc98::ProgramBreak(exit_status_for_signal(SIGINT), pc98::BreakCause::BreakKey, "interrupted");
    }
    if (in.kind == Input::Kind::Suspend) {
      suspend();
    } else if (!too_small()) {
      // Typed at the size message, a key would answer a question the pupil
      // cannot see: it is dropped, not kept for later.
      keyboard.push(in.key);
    }
  }
}

}  // namespace host::terminal
