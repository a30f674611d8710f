// The escape sequences of the terminal in use, read from its terminfo entry
// once at start, so that drawing needs no terminal library.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/terminal/text_encoding.h"

namespace host::terminal {

struct TerminalCodes {
  // Each sequence is empty where the terminal has none such.
  //
  // Into the drill's screen: the alternate screen, the keypad in
  // application mode, and mouse reports asked for (and read as nothing),
  // so that a terminal does not turn the wheel into arrow keys.
  std::string enter;
  std::string main_screen;  // out of the alternate screen
  std::string keypad_off;
  std::string mouse_off;
  std::string clear_line;  // from the cursor to the end of the line
  std::string clear;  // the whole screen, in the default colours
  std::string reset;  // attributes and colours off
  std::string inverse;  // what makes a cell stand out without colours: reverse video, or bold
  std::string bold;     // the bright colours of a terminal with eight
  std::string hide_cursor, show_cursor;
  std::string bell;
  std::string move;  // parameterised: row, column (from 0); empty on a terminal that cannot
  std::string foreground, background;  // parameterised: a colour number
  bool swapped_colours = false;        // setf/setb order: blue in bit 0, red in bit 2
  int colours = 0;                     // 0 without colour
  bool direct_colour = false;          // a colour number is 0xRRGGBB (terminfo's RGB flag)
  bool alternate_screen = false;       // what is drawn goes when the program ends
  int rows = 0, columns = 0;           // the entry's size, for when the terminal tells none
  Encoding encoding = Encoding::Utf8;  // the locale's, which the terminal is taken to show
};

// Reads the entry of $TERM for the terminal on fd; nothing when there is no
// such entry. Throws std::runtime_error with a sentence for the user when a
// sequence the drill needs cannot be filled in safely.
std::optional<TerminalCodes> load_terminal_codes(int fd);

// True when a terminfo sequence can be filled in with numbers safely: `%s`
// and `%l` would take them for pointers, and a printf width of a thousand
// or more would make a sequence of that length.
bool safe_to_fill(std::string_view sequence);

// A parameterised sequence with its numbers filled in; one that
// safe_to_fill() refuses gives nothing.
std::string expand(const std::string& sequence, int first, int second = 0);

}  // namespace host::terminal
