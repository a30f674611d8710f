/*
 * Carries signals from a handler to the main line through a non-blocking pipe. The constructor
 * opens the pipe and installs the handler, take() empties it, and the destructor undoes both. The
 * handler finds the pipe through write_end, which therefore has to be valid whenever the handler
 * is installed.
 */
#include "host/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace host {

namespace {

// What the handler may touch: the pipe's write end, -1 while none is open.
volatile sig_atomic_t write_end = -1;

extern "C" void note_signal(int signo) {
  const int saved_errno = errno;  // a full pipe fails the write
  const unsigned char byte = static_cast<unsigned char>(signo);
  if (const int fd = write_end; fd >= 0) {
    [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);
  }
  errno = saved_errno;
}

}  // namespace

SignalPipe::SignalPipe(const std::vector<int>& signals, Restart restart)
    : signals_(signals), previous_(signals.size()) {
  if (write_end >= 0) throw std::logic_error("signals are already caught through another pipe");
  int fds[2];
  // Non-blocking at both ends: a full pipe cannot hang the handler, and take() can read until
  // nothing is left.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create a pipe for signals");
  read_end_ = fds[0];
  write_end_ = fds[1];
  // Set before the handlers go in, or a signal arriving at once would be lost.
  write_end = write_end_;
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = restart == Restart::Yes ? SA_RESTART : 0;
  for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &action, &previous_[i]);
}

SignalPipe::~SignalPipe() {
  // The old actions come back before the pipe closes, so the handler cannot write to a closed or
  // reused descriptor.
  for (std::size_t i = 0; i < signals_.size(); ++i) sigaction(signals_[i], &previous_[i], nullptr);
  write_end = -1;
  close(read_end_);
  close(write_end_);
}

std::vector<int> SignalPipe::take() {
  std::vector<int> signals;
  unsigned char bytes[64];
  for (;;) {
    const ssize_t n = read(read_end_, bytes, sizeof bytes);
    // An empty pipe gives -1 here, which is the normal way out.
    if (n <= 0) break;
    signals.insert(signals.end(), bytes, bytes + n);
  }
  return signals;
}

const struct sigaction& SignalPipe::previous(int signo) const {
  const auto at = std::find(signals_.begin(), signals_.end(), signo);
  if (at == signals_.end()) throw std::logic_error("a signal that is not caught has no previous action here");
  // previous_ runs parallel to signals_, so the index found in one serves the other.
  return previous_[static_cast<std::size_t>(at - signals_.begin())];
}

}  // namespace host
