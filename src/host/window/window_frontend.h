// The window front end as main sees it.
#pragma once

#include "frontend.h"
#include "options.h"

namespace host::window {

// True when a desktop display is there and SDL can open it.
bool display_available();
// Runs the program in a window; returns the exit status. Without a display it
// says so on stderr and returns kuku::EXIT_USAGE.
int run(const kuku::Options& options, const kuku::Program& program);

}  // namespace host::window
