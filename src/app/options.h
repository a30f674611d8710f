// The command line: which front end, and the settings it takes. The drill
// itself takes no settings.
#pragma once

#include <string>

#include "host/front_end.h"

namespace app {

struct FrontEnd;

struct Options {
  const FrontEnd* front_end = nullptr;  // none asked for: the automatic choice
  host::Settings settings;
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line cannot be used
  const char* const* argv = nullptr;  // as given, for a front end that hands over
};

Options parse_options(int argc, const char* const* argv);
std::string usage_text();
std::string usage_line();

}  // namespace app
