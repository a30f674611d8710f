#include "host/terminal/terminal_frontend.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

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

int run(const kuku::Program& program) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fputs("kuku: the drill needs a terminal: run it with standard input and output on one\n", stderr);
    return kuku::EXIT_USAGE;
  }
  if (!use_utf8_locale()) {
    std::fputs("kuku: no UTF-8 locale is available to show Japanese text; install one, such as C.UTF-8\n", stderr);
    return 1;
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
