// The window front end as main sees it.
#pragma once

#include "host/front_end.h"

namespace host::window {

// True when the environment names a display to try.
bool display_available();
// Runs the program in a window to its end. Without a display, or when none
// of the desktop's displays opens (nor the one SDL_VIDEODRIVER names), or no
// window can be opened: host::Unavailable, before anything is shown.
void run(const Settings& settings, const Program& program);

}  // namespace host::window
