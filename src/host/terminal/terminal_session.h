// The terminal as this program borrows it: line settings, signal handlers
// and the terminal's own sequences, taken on construction and given back
// exactly by restore(), which every way out reaches (the destructor calls it
// too). A signal that would end the program at once gives the terminal back
// first.
#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <optional>
#include <vector>

#include "host/signal_pipe.h"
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

  // Gives the terminal back and stops the program as the shell's Ctrl-Z
  // does; returns once it is continued, with the line settings taken again
  // (the caller sends `codes().enter` with a whole new frame: the shell has
  // drawn on the terminal meanwhile).
  void suspend();
  // The program was stopped from outside and goes on: the line settings
  // may have been changed, so they are set again (and the modes, by the
  // caller, as after suspend()).
  void resume();

  const TerminalCodes& codes() const { return codes_; }
  // The terminal's size changed: the restoring bytes put the cursor on a
  // clean line below `last_row` (from 0), the last the drill draws on.
  void resized(int last_row);

  // Readable when a signal has come in; take_signals() then says which.
  int signal_fd() const { return signals_ ? signals_->fd() : -1; }
  std::vector<int> take_signals();

 private:
  // Handled in the main line, through the pipe.
  static constexpr std::array<int, 6> CAUGHT = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};

  static TerminalCodes read_codes();
  void catch_signals();
  void take_raw_mode();
  void install_fatal_handlers();
  void remove_fatal_handlers();

  TerminalCodes codes_;
  termios saved_termios_{};
  termios raw_termios_{};
  std::optional<host::SignalPipe> signals_;
  bool active_ = false;
};

}  // namespace host::terminal
