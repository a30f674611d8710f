// The command line: only the choice of front end and its settings. The drill
// itself takes no settings.
#pragma once

#include <string>

namespace kuku {

enum class FrontEnd { Automatic, Terminal, Window };

struct Options {
  FrontEnd front_end = FrontEnd::Automatic;
  int scale = 0;  // window pixels per machine pixel; 0: the largest that fits, up to 2
  bool mute = false;
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line cannot be used
};

Options parse_options(int argc, const char* const* argv);
std::string usage_text();
std::string usage_line();

}  // namespace kuku
