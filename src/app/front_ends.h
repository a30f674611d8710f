// The table of front ends: each with its name (--terminal, --window), whether
// it can run here, and how to run a program over it. main picks from it; a
// new front end is a folder under src/host/ and one entry here.
#pragma once

#include <span>
#include <string_view>

#include "app/options.h"
#include "host/front_end.h"

namespace app {

struct FrontEnd {
  std::string_view name;
  std::string_view what;  // for --help
  // Asked by the automatic choice before it tries the front end.
  bool (*can_run_here)();
  // Runs the program to its end. A break comes back as pc98::ProgramBreak, a
  // front end that cannot run here as host::Unavailable, any other failure as
  // an exception with its sentence.
  void (*run)(const Options& options, const host::Program& program);
};

// In the order the automatic choice tries them.
std::span<const FrontEnd> front_ends();
const FrontEnd* find_front_end(std::string_view name);

}  // namespace app
