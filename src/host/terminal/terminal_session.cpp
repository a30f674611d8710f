#include "host/terminal/terminal_session.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

#include "host/shown_text.h"

namespace host::terminal {

namespace {

// A signal handler can be given nothing, so what it needs is here, set up
// before the drill starts: for the signals that end the program at once, the
// bytes and the line settings that give the terminal back, and the actions
// that were there before. A handler only writes, sets the line settings and
// re-raises.

// Bytes that put the terminal back as it was found, of any length. Two
// copies, so that a resize can rewrite one while a handler may be reading
// the other; a handler reads only `bytes` and `length`, which point into
// the string kept beside them.
struct RestoreBytes {
  const char* bytes = nullptr;
  std::size_t length = 0;
  std::string kept;
};
RestoreBytes restore_bytes[2];
volatile sig_atomic_t restore_index = 0;
volatile sig_atomic_t terminal_taken = 0;  // restore_bytes and shell_termios apply
termios shell_termios;
struct sigaction fatal_saved[NSIG];
bool fatal_installed[NSIG];
// A stack of its own for the handler, so that a stack overflow's fault still
// gives the terminal back.
alignas(16) char fatal_stack[64 * 1024];

// Async-signal-safe: a handler uses it too.
void write_all(const char* bytes, std::size_t length) {
  for (std::size_t done = 0; done < length;) {
    const ssize_t n = write(STDOUT_FILENO, bytes + done, length - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// The program ends here: the terminal first, then the signal as it would
// have been taken without this handler, so that the shell sees 128 + the
// signal's number and a fault still leaves its core dump or stops a debugger.
extern "C" void on_fatal_signal(int signo) {
  if (terminal_taken != 0) {
    terminal_taken = 0;
    const RestoreBytes& r = restore_bytes[restore_index];
    write_all(r.bytes, r.length);
    tcsetattr(STDIN_FILENO, TCSANOW, &shell_termios);
  }
  sigaction(signo, &fatal_saved[signo], nullptr);
  raise(signo);  // taken on return, where a fault also strikes again
}

// Every signal whose default action ends the process, save those the main
// line ends on (through the pipe); the real-time ones come after them.
constexpr int FATAL[] = {SIGQUIT, SIGILL,   SIGTRAP,   SIGABRT, SIGBUS, SIGFPE, SIGUSR1,
                         SIGSEGV, SIGUSR2,  SIGPIPE,   SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ,
                         SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS};

template <typename F>
void for_each_fatal_signal(F f) {
  for (const int signo : FATAL) f(signo);
  for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) f(signo);
}

// What gives the terminal back: attributes and colours reset, the cursor at
// the start of a clean line below `last_row` (where a terminal without an
// alternate screen, or one that ignores it, keeps the drill), the main
// screen, the cursor shown, the keypad's normal mode, no mouse reports. CAN
// first ends any sequence a frame was cut off in.
void build_restore_bytes(const TerminalCodes& codes, int last_row, RestoreBytes& r) {
  r.kept = "\x18" + codes.reset + expand(codes.move, std::max(last_row, 0), 0) + "\r\n" + codes.clear_line +
           codes.main_screen + codes.show_cursor + codes.keypad_off + codes.mouse_off;
  r.bytes = r.kept.data();
  r.length = r.kept.size();
}


}  // namespace

Session::Session() : codes_(read_codes()) {
  if (tcgetattr(STDIN_FILENO, &saved_termios_) != 0) {
    throw std::runtime_error("cannot read the terminal's line settings");
  }
  catch_signals();
  install_fatal_handlers();
  take_raw_mode();
}

// Everything about the terminal that can refuse it, before anything of it
// is changed.
TerminalCodes Session::read_codes() {
  const Encoding encoding = locale_encoding();
  const char* term = std::getenv("TERM");
  const std::string term_name = host::shown_text(term != nullptr ? term : "");
  std::optional<TerminalCodes> codes = load_terminal_codes(STDOUT_FILENO);
  if (!codes) {
    throw std::runtime_error("cannot use this terminal (TERM=" + term_name +
                             "); set TERM to your terminal's type, for example xterm-256color");
  }
  if (codes->move.empty()) {  // a dumb terminal could only show a line of junk
    throw std::runtime_error("this terminal (TERM=" + term_name +
                             ") cannot move its cursor to draw the drill; set TERM to your terminal's type, "
                             "for example xterm-256color");
  }
  codes->encoding = encoding;
  return std::move(*codes);
}

// Restarted: the line settings are set and the terminal written to while
// signals come in.
void Session::catch_signals() {
  signals_.emplace(std::vector<int>(CAUGHT.begin(), CAUGHT.end()), host::SignalPipe::Restart::Yes);
  active_ = true;
}

// Every byte as it is typed, Ctrl-C and Ctrl-Z among them, read in order
// with the keys; nothing echoed, nothing translated. The keypad goes into
// application mode (codes().enter, with the first frame), so that its keys
// are told apart.
void Session::take_raw_mode() {
  raw_termios_ = saved_termios_;
  raw_termios_.c_iflag &= ~static_cast<tcflag_t>(IXON | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL);
  raw_termios_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ISIG | IEXTEN | ECHO | ECHONL);
  raw_termios_.c_cc[VMIN] = 1;
  raw_termios_.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_termios_);
  terminal_taken = 1;
}

Session::~Session() { restore(); }

// The restoring bytes are worked out first, and apply from take_raw_mode() on.
void Session::install_fatal_handlers() {
  shell_termios = saved_termios_;
  build_restore_bytes(codes_, codes_.rows - 1, restore_bytes[0]);
  restore_index = 0;
  stack_t stack{};
  if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE) != 0) {  // keep one already there
    stack.ss_sp = fatal_stack;
    stack.ss_size = sizeof fatal_stack;
    stack.ss_flags = 0;
    sigaltstack(&stack, nullptr);
  }
  struct sigaction action {};
  action.sa_handler = on_fatal_signal;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for_each_fatal_signal([&](int signo) { sigaddset(&action.sa_mask, signo); });
  for_each_fatal_signal([&](int signo) {
    fatal_installed[signo] = sigaction(signo, &action, &fatal_saved[signo]) == 0;
    // A signal the user's shell has us ignore (nohup) stays ignored.
    if (fatal_installed[signo] && fatal_saved[signo].sa_handler == SIG_IGN) {
      sigaction(signo, &fatal_saved[signo], nullptr);
      fatal_installed[signo] = false;
    }
  });
}

void Session::remove_fatal_handlers() {
  for_each_fatal_signal([&](int signo) {
    if (fatal_installed[signo]) sigaction(signo, &fatal_saved[signo], nullptr);
    fatal_installed[signo] = false;
  });
  terminal_taken = 0;
}

void Session::resized(int last_row) {
  const sig_atomic_t next = restore_index == 0 ? 1 : 0;
  build_restore_bytes(codes_, last_row, restore_bytes[next]);
  restore_index = next;
}

void Session::suspend() {
  // Whoever started the program has it never stop (no shell could continue it).
  if (signals_->previous(SIGTSTP).sa_handler == SIG_IGN) return;
  terminal_taken = 0;
  const RestoreBytes& r = restore_bytes[restore_index];  // main screen, cursor, keypad mode as they were
  write_all(r.bytes, r.length);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios_);
  struct sigaction stop {}, mine{};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &mine);
  // The whole process group, as the terminal's own suspend key stops it. A
  // group no shell can continue is not stopped, and the drill goes on.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_termios_);
  terminal_taken = 1;
}

void Session::resume() { tcsetattr(STDIN_FILENO, TCSADRAIN, &raw_termios_); }

void Session::restore() {
  if (!active_) return;
  active_ = false;
  const bool taken = terminal_taken != 0;
  remove_fatal_handlers();
  if (taken) {
    const RestoreBytes& r = restore_bytes[restore_index];
    write_all(r.bytes, r.length);
  }
  tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios_);
  signals_.reset();
}

std::vector<int> Session::take_signals() { return signals_ ? signals_->take() : std::vector<int>{}; }

}  // namespace host::terminal
