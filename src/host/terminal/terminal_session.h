// The terminal as this program borrows it: line settings, signal handlers
// and the terminal's own sequences, taken on construction and given back
// exactly by restore(), which every way out reaches (the destructor calls it
// too).
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <vector>

#include "host/terminal/terminal_codes.h"

namespace host::terminal {

class Session {
 public:
  // Throws std::runtime_error with a sentence for the user when the
  // terminal cannot be used; nothing is changed then.
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void restore();

  const TerminalCodes& codes() const { return codes_; }

  // Readable when a signal has come in; take_signals() then says which.
  int signal_fd() const { return wake_read_; }
  std::vector<int> take_signals();

 private:
  static constexpr std::array<int, 4> CAUGHT = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};

  termios saved_termios_{};
  std::array<struct sigaction, CAUGHT.size()> saved_actions_{};
  int wake_read_ = -1;
  int wake_write_ = -1;
  TerminalCodes codes_;
  bool active_ = false;
};

}  // namespace host::terminal
