#include "host/terminal/terminal_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace host::terminal {

namespace {

// The one piece of state a signal handler may reach: the write end of the
// pipe that wakes the key wait. A handler can be given nothing else, and it
// must neither draw nor allocate, so it only writes the signal's number there.
volatile sig_atomic_t signal_pipe = -1;

extern "C" void on_signal(int signo) {
  const int saved_errno = errno;
  const unsigned char byte = static_cast<unsigned char>(signo);
  if (signal_pipe >= 0) {
    [[maybe_unused]] const ssize_t n = write(signal_pipe, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

Session::Session() {
  if (tcgetattr(STDIN_FILENO, &saved_termios_) != 0) {
    throw std::runtime_error("cannot read the terminal's line settings");
  }
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe for signals");
  wake_read_ = fds[0];
  wake_write_ = fds[1];
  signal_pipe = wake_write_;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < CAUGHT.size(); ++i) sigaction(CAUGHT[i], &action, &saved_actions_[i]);
  active_ = true;

  const char* term = std::getenv("TERM");
  std::optional<TerminalCodes> codes = load_terminal_codes(STDOUT_FILENO);
  if (!codes) {
    restore();
    throw std::runtime_error("cannot use this terminal (TERM=" + std::string(term != nullptr ? term : "") +
                             "); set TERM to your terminal's type, for example xterm-256color");
  }
  codes_ = std::move(*codes);
  // Every byte as it is typed, Ctrl-C among them, read in order with the
  // keys; nothing echoed, nothing translated.
  termios raw = saved_termios_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
}

Session::~Session() { restore(); }

void Session::restore() {
  if (!active_) return;
  active_ = false;
  if (!codes_.leave.empty()) {
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, codes_.leave.data(), codes_.leave.size());
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios_);
  for (std::size_t i = 0; i < CAUGHT.size(); ++i) sigaction(CAUGHT[i], &saved_actions_[i], nullptr);
  signal_pipe = -1;
  close(wake_read_);
  close(wake_write_);
  wake_read_ = wake_write_ = -1;
}

std::vector<int> Session::take_signals() {
  std::vector<int> signals;
  unsigned char bytes[64];
  for (;;) {
    const ssize_t n = read(wake_read_, bytes, sizeof bytes);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) signals.push_back(bytes[i]);
  }
  return signals;
}

}  // namespace host::terminal
