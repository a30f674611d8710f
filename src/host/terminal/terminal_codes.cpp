#include "host/terminal/terminal_codes.h"

// term.h's capability names are macros; this file alone sees them, and
// gives back those that clash with its own names.
#include <curses.h>
#include <term.h>
#undef bell
#undef columns

#include <cstdlib>
#include <stdexcept>
#include <utility>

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

// Codes that only mark a place or take one byte of their own after them.
constexpr std::string_view WITH_A_NAME = "pPg";

int number_capability(const char* name) {
  const int n = tigetnum(name);
  return n < 0 ? 0 : n;
}

}  // namespace

bool takes_numbers_only(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%' || ++i == s.size()) continue;
    const char c = s[i];
    if (c == 's' || c == 'l') return false;
    if (WITH_A_NAME.find(c) != std::string_view::npos) {
      ++i;
    } else if (c == '\'') {  // a character constant: %'s' is no string
      i += 2;
    } else if (c == '{') {
      while (i < s.size() && s[i] != '}') ++i;
    } else if (c == ':' || c == '#' || c == ' ' || c == '.' || (c >= '0' && c <= '9')) {
      // printf's flags, width and precision, then its conversion
      if (c == ':') ++i;
      while (i < s.size() && std::string_view("-+# ").find(s[i]) != std::string_view::npos) ++i;
      while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == '.')) ++i;
      if (i < s.size() && s[i] == 's') return false;
    }
  }
  return true;
}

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
  // Only where the entry says the terminal reports the mouse, and only on
  // the alternate screen, where the wheel would be arrow keys: normal
  // tracking, in SGR's form, whose reports are read as nothing.
  if (c.alternate_screen && !string_capability("kmous").empty()) {
    c.enter += "\x1b[?1000h\x1b[?1006h";
    c.mouse_off = "\x1b[?1006l\x1b[?1000l";
  }
  c.clear_line = string_capability("el");
  c.bold = string_capability("bold");
  c.inverse = string_capability("rev");
  if (c.inverse.empty()) c.inverse = string_capability("bold");
  c.clear = string_capability("clear");
  c.bell = string_capability("bel");
  if (c.bell.empty()) c.bell = string_capability("flash");
  c.move = string_capability("cup");
  const char* foreground = "setaf";
  const char* background = "setab";
  c.foreground = string_capability(foreground);
  c.background = string_capability(background);
  if (c.foreground.empty() || c.background.empty()) {
    foreground = "setf";
    background = "setb";
    c.foreground = string_capability(foreground);
    c.background = string_capability(background);
    c.swapped_colours = true;
  }
  if (!c.foreground.empty() && !c.background.empty()) c.colours = number_capability("colors");
  c.direct_colour = tigetflag("RGB") > 0;
  c.rows = number_capability("lines");
  c.columns = number_capability("cols");
  for (const auto& [name, sequence] : {std::pair<const char*, const std::string*>{"cup", &c.move},
                                       {foreground, &c.foreground}, {background, &c.background}}) {
    if (takes_numbers_only(*sequence)) continue;
    const char* term = std::getenv("TERM");
    throw std::runtime_error(std::string("the description of this terminal (TERM=") + (term ? term : "") +
                             ") cannot be used safely: its " + name +
                             " sequence reads a number as text; set TERM to your terminal's type, for example "
                             "xterm-256color");
  }
  return c;
}

std::string expand(const std::string& sequence, int first, int second) {
  if (!takes_numbers_only(sequence)) return {};
  // Every parameter a sequence may name is given, so that none is read from
  // beyond the arguments.
  const char* s = tiparm(sequence.c_str(), first, second, 0, 0, 0, 0, 0, 0, 0);
  return s == nullptr ? std::string() : without_delays(s);
}

}  // namespace host::terminal
