// The window front end as main sees it.
#pragma once

#include "host/front_end.h"

namespace host::window {

// True when a desktop display is there and SDL can open it.
bool display_available();
// Runs the program in a window to its end. Without a display, or when no
// window can be opened: host::Unavailable.
void run(const Settings& settings, const Program& program);

}  // namespace host::window
