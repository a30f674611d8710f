#include "host/terminal/terminal_frontend.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <stdexcept>

#include "host/terminal/terminal_host.h"
#include "host/terminal/terminal_session.h"

namespace host::terminal {

namespace {

bool utf8_codeset() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// The screen's Japanese text needs UTF-8 output; a user whose locale is
// something else still gets the drill, in C.UTF-8's characters.
bool use_utf8_locale() {
  std::setlocale(LC_ALL, "");
  if (utf8_codeset()) return true;
  return std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && utf8_codeset();
}

}  // namespace

void run(const Program& program) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw Unavailable("the drill needs a terminal: run it with standard input and output on one");
  }
  if (!use_utf8_locale()) {
    throw std::runtime_error("no UTF-8 locale is available to show Japanese text; install one, such as C.UTF-8");
  }
  // The session restores the terminal as whatever ends the program leaves here.
  Session session;
  TerminalHost host(session);
  program(host);
}

}  // namespace host::terminal
