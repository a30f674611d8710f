#include "host/terminal/terminal_frontend.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_session.h"

namespace host::terminal {

int run(const kuku::Program& program) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("kuku: the drill needs a terminal: run it with standard input and output on one\n", stderr);
    return kuku::EXIT_USAGE;
  }
  int status = 0;
  std::string error;
  try {
    Session session;
    TerminalHost host(session);
    try {
      program(host);
    } catch (const pc98::ProgramBreak& b) {
      status = b.status();
    }
  } catch (const std::exception& e) {  // the session is over and the terminal restored by now
    status = 1;
    error = e.what();
  }
  if (!error.empty()) std::fprintf(stderr, "kuku: %s\n", error.c_str());
  return status;
}

}  // namespace host::terminal
