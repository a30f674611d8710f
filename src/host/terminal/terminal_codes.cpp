#include "host/terminal/terminal_codes.h"

// term.h's capability names are macros; this file alone sees them, and
// gives back those that clash with its own names.
#include <curses.h>
#include <term.h>
#undef bell
#undef columns

namespace host::terminal {

namespace {

// Without the delays ("$<5>") that old terminals' entries ask for: a
// terminal of today needs none, and they are no bytes to send.
std::string without_delays(const char* s) {
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while ((*end >= '0' && *end <= '9') || *end == '.' || *end == '*' || *end == '/') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string string_capability(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string() : without_delays(s);
}

int number_capability(const char* name) {
  const int n = tigetnum(name);
  return n < 0 ? 0 : n;
}

}  // namespace

std::optional<TerminalCodes> load_terminal_codes(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return std::nullopt;
  TerminalCodes c;
  c.reset = string_capability("sgr0") + string_capability("op");
  c.hide_cursor = string_capability("civis");
  c.show_cursor = string_capability("cnorm");
  c.enter = string_capability("smcup") + string_capability("smkx");
  c.leave = c.reset + c.show_cursor + string_capability("rmkx") + string_capability("rmcup");
  c.clear = string_capability("clear");
  c.bell = string_capability("bel");
  if (c.bell.empty()) c.bell = string_capability("flash");
  c.move = string_capability("cup");
  c.foreground = string_capability("setaf");
  c.background = string_capability("setab");
  if (c.foreground.empty() || c.background.empty()) {
    c.foreground = string_capability("setf");
    c.background = string_capability("setb");
    c.swapped_colours = true;
  }
  if (!c.foreground.empty() && !c.background.empty()) c.colours = number_capability("colors");
  c.rows = number_capability("lines");
  c.columns = number_capability("cols");
  return c;
}

std::string expand(const std::string& sequence, int first, int second) {
  const char* s = tiparm(sequence.c_str(), first, second);
  return s == nullptr ? std::string() : without_delays(s);
}

}  // namespace host::terminal
