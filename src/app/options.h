// The command line: which front end, and the settings it takes, both from
// the table of front ends. The drill itself takes no settings.
#pragma once

#include <string>

#include "host/front_end.h"

namespace app {

struct Options {
  const host::FrontEnd* front_end = nullptr;  // none asked for: the automatic choice
  host::Settings settings;
  bool help = false;
  bool version = false;
  std::string error;  // set when the command line cannot be used
};

Options parse_options(int argc, const char* const* argv);
std::string usage_text();
std::string usage_line();

}  // namespace app
