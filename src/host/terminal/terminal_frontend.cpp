#include "host/terminal/terminal_frontend.h"

#include <unistd.h>

#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_session.h"

namespace host::terminal {

void run(const Program& program) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw Unavailable("the drill needs a terminal: run it with standard input and output on one");
  }
  // The session restores the terminal as whatever ends the program leaves here.
  Session session;
  TerminalHost host(session);
  program(host);
}

}  // namespace host::terminal
