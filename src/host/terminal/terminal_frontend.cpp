#include "host/terminal/terminal_frontend.h"

#include <unistd.h>

#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_session.h"

namespace host::terminal {

namespace {

bool on_a_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

void run(const Settings&, const Program& program) {
  if (!on_a_terminal()) {
    throw Unavailable("the drill needs a terminal: run it with standard input and output on one");
  }
  // The session restores the terminal as whatever ends the program leaves here.
  Session session;
  TerminalHost host(session);
  program(host);
}

}  // namespace

const FrontEnd FRONT_END = {"terminal", "play in this terminal (the default without a display)", {}, on_a_terminal,
                            run};

}  // namespace host::terminal
