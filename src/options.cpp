/*
 * Reads the arguments from left to right into an `Options`, and stops at the first one it cannot
 * use, with the reason in `error`. Options that exclude each other are looked for only after the
 * loop, so their order does not matter. Callers must look at `error` before anything else, since
 * fields set before the failure keep their values.
 */
#include "options.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace kuku {

std::string usage_line() { return "usage: kuku [--terminal | --window [--scale N] [--mute]] [--help] [--version]\n"; }

std::string usage_text() {
  return usage_line() +
         "A multiplication-table drill for young pupils, as on the PC-9801.\n"
         "  --terminal   play in this terminal (the default without a display)\n"
         "  --window     play in a window, pixel for pixel, with sound\n"
         "  --scale N    window pixels per screen pixel, 1-8 (default 2)\n"
         "  --mute       no sound in the window\n"
         "Keys: digits and Enter answer, Backspace corrects, F1 or Esc quits (then Y or N).\n";
}

Options parse_options(int argc, const char* const* argv) {
  Options o;
  // `front_end` holds only the last choice; these remember everything that was given.
  bool terminal = false, window = false, window_setting = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg == "--terminal") {
      terminal = true;
      o.front_end = FrontEnd::Terminal;
    } else if (arg == "--window") {
      window = true;
      o.front_end = FrontEnd::Window;
    } else if (arg == "--mute") {
      window_setting = true;
      o.mute = true;
    } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
      std::string_view value;
      if (arg == "--scale") {
        if (i + 1 >= argc) {
          o.error = "--scale needs a number";
          return o;
        }
        // The next argument is taken whatever it looks like: `--scale --mute` complains of
        // "--mute" as a number.
        value = argv[++i];
      } else {
        value = arg.substr(std::strlen("--scale="));
      }
      int n = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // `from_chars` stops at the first character that is no digit, so "2x" gives 2 and only the
      // test of `end` refuses it. Empty and overflowing values set `ec`.
      if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > 8) {
        o.error = "--scale takes a whole number from 1 to 8, not \"" + std::string(value) + "\"";
        return o;
      }
      window_setting = true;
      o.scale = n;
    } else {
      o.error = "unknown option \"" + std::string(arg) + "\"";
      return o;
    }
  }
  // Whichever came last would silently win otherwise.
  if (terminal && window) {
    o.error = "--terminal and --window exclude each other";
  } else if (terminal && window_setting) {
    // Without `--terminal` these settings pass, even where `front_end` is still Automatic.
    o.error = "--scale and --mute are for the window; the terminal has neither";
  }
  return o;
}

}  // namespace kuku
