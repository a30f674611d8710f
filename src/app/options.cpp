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
         "  --scale N    window pixels per screen pixel, 1-8 (default 2)\n"
         "  --mute       no sound in the window\n"
         "Keys: digits and Enter answer, Backspace corrects, F1 or Esc quits (then Y or N).\n";
}

Options parse_options(int argc, const char* const* argv) {
  Options o;
  o.argv = argv;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
    } else if (arg == "--version") {
      o.version = true;
    } else if (arg.rfind("--", 0) == 0 && find_front_end(arg.substr(2)) != nullptr) {
      o.front_end = find_front_end(arg.substr(2));
    } else if (arg == "--mute") {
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
      int n = 0;
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (ec != std::errc{} || end != value.data() + value.size() || n < 1 || n > 8) {
        o.error = "--scale takes a whole number from 1 to 8, not \"" + std::string(value) + "\"";
        return o;
      }
      o.settings.scale = n;
    } else {
      o.error = "unknown option \"" + std::string(arg) + "\"";
      return o;
    }
  }
  return o;
}

}  // namespace app
