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
  const std::string alternate = string_capability("smcup");
  c.alternate_screen = !alternate.empty();
  c.enter = alternate + string_capability("smkx");
  c.main_screen = string_capability("rmcup");
  c.keypad_off = string_capability("rmkx");
  c.inverse = string_capability("rev");
  if (c.inverse.empty()) c.inverse = string_capability("bold");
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
  c.direct_colour = tigetflag("RGB") > 0;
  c.rows = number_capability("lines");
  c.columns = number_capability("cols");
  return c;
}

std::string expand(const std::string& sequence, int first, int second) {
  const char* s = tiparm(sequence.c_str(), first, second);
  return s == nullptr ? std::string() : without_delays(s);
}

}  // namespace host::terminal
