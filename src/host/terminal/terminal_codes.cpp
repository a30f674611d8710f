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

#include "host/shown_text.h"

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

// Every '%' is read as the start of a code, even one that terminfo's own
// reading would skip (a constant, "%%"): a sequence that only looks like
// one that takes a string, a huge width or a constant cut short is refused
// too, but none that does is let through.
bool safe_to_fill(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    // printf's flags, width and precision, then its conversion; terminfo
    // takes the flags (and any number of ':') in any order, between the
    // digits too, which still make one width.
    std::size_t j = i + 1;
    std::size_t digits = 0;
    for (; j < s.size() && std::string_view(":-+# .0123456789").find(s[j]) != std::string_view::npos; ++j) {
      if (s[j] == '.') digits = 0;
      if (s[j] < '0' || s[j] > '9') continue;
      if (++digits > 3) return false;  // a width of a thousand or more: a number needs none such
    }
    if (j < s.size() && (s[j] == 's' || s[j] == 'l')) return false;
    // A constant is %'c', whole: ncurses steps over the quote and the
    // character without looking, past the end of a sequence that stops
    // there, and reads on.
    if (j < s.size() && s[j] == '\'' && (j + 2 >= s.size() || s[j + 2] != '\'')) return false;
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
    if (safe_to_fill(*sequence)) continue;
    const char* term = std::getenv("TERM");
    throw std::runtime_error("the description of this terminal (TERM=" + host::shown_text(term ? term : "") +
                             ") cannot be used safely: its " + name +
                             " sequence would read a number as text or fill a huge width; set TERM to your terminal's type, for example "
                             "xterm-256color");
  }
  return c;
}

std::string expand(const std::string& sequence, int first, int second) {
  if (!safe_to_fill(sequence)) return {};
  // Every parameter a sequence may name is given, so that none is read from
  // beyond the arguments.
  const char* s = tiparm(sequence.c_str(), first, second, 0, 0, 0, 0, 0, 0, 0);
  return s == nullptr ? std::string() : without_delays(s);
}

}  // namespace host::terminal
