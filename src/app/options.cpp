#include "app/options.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "app/front_ends.h"

namespace app {

std::string usage_line() { return "usage: kuku [--terminal | --window [--scale N] [--mute]] [--help] [--version]\n"; }

std::string usage_text() {
  std::string text = usage_line() + "A multiplication-table drill for young pupils, as on the PC-9801.\n";
  for (const FrontEnd& f : front_ends()) {
    std::string option = "--" + std::string(f.name);
    option.resize(std::max<std::size_t>(option.size() + 1, 13), ' ');
    text += "  " + option + std::string(f.what) + "\n";
  }
  return text +
         "  --scale N    the window's size in screen sizes, 1-8, such as 1.5 (default: as large as fits)\n"
         "  --mute       no sound in the window\n"
         "Keys: digits and Enter answer, Backspace corrects, F1 or Esc quits (then Y or N).\n";
}

Options parse_options(int argc, const char* const* argv) {
  Options o;
  o.argv = argv;
  bool window_setting = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg.rfind("--", 0) == 0 && find_front_end(arg.substr(2)) != nullptr) {
      const FrontEnd* f = find_front_end(arg.substr(2));
      // Whichever came last would silently win otherwise.
      if (o.front_end != nullptr && o.front_end != f) {
        o.error = "--" + std::string(o.front_end->name) + " and " + std::string(arg) + " exclude each other";
        return o;
      }
      o.front_end = f;
    } else if (arg == "--mute") {
      window_setting = true;
      o.settings.mute = true;
    } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
      std::string_view value;
      if (arg == "--scale") {
        if (i + 1 >= argc) {
          o.error = "--scale needs a number";
          return o;
        }
        value = argv[++i];
      } else {
        value = arg.substr(std::strlen("--scale="));
      }
      double n = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n, std::chars_format::fixed);
      if (ec != std::errc{} || end != value.data() + value.size() || !(n >= 1 && n <= 8)) {
        o.error = "--scale takes a number from 1 to 8, such as 1.5, not \"" + std::string(value) + "\"";
        return o;
      }
      window_setting = true;
      o.settings.scale = n;
    } else {
      o.error = "unknown option \"" + std::string(arg) + "\"";
      return o;
    }
  }
  if (window_setting && o.front_end != nullptr && o.front_end->name == "terminal") {
    o.error = "--scale and --mute are for the window; the terminal has neither";
  }
  return o;
}

}  // namespace app
