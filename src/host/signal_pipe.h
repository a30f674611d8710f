// Signals taken in the main line: the handler writes each signal's number
// into a pipe, whose read end wakes a wait (poll) and gives the signals back
// in the order they came. Writing that byte is all the handler does, so it is
// safe whatever the signal interrupts. One at a time: the handler knows only
// one pipe.
#pragma once

#include <signal.h>

#include <vector>

namespace host {

class SignalPipe {
 public:
  // Whether a system call the signal interrupts is restarted: a wait that
  // is not on the pipe ends only on a signal that does not restart it.
  enum class Restart { No, Yes };

  // Catches `signals` until destroyed, which puts back the actions they had.
  // Throws std::runtime_error when no pipe can be made (nothing is changed
  // then), std::logic_error while another one catches signals.
  SignalPipe(const std::vector<int>& signals, Restart restart);
  ~SignalPipe();
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;

  // Readable when a signal has come in.
  int fd() const { return read_end_; }
  // The signals that came since the last call, oldest first.
  std::vector<int> take();
  // The action `signo`, one of those caught, had before.
  const struct sigaction& previous(int signo) const;

 private:
  std::vector<int> signals_;
  std::vector<struct sigaction> previous_;
  int read_end_ = -1;
  int write_end_ = -1;
};

}  // namespace host
