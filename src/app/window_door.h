// The window front end as the table sees it. kuku itself links the door that
// hands over to kuku-window, a program of its own with SDL and the font, so
// that the drill in a terminal loads none of that; kuku-window links the door
// that runs the window in its own process.
#pragma once

#include "app/options.h"
#include "host/front_end.h"

namespace app {

bool window_can_run_here();
void run_window(const Options& options, const host::Program& program);

}  // namespace app
