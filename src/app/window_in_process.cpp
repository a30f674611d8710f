// kuku-window's door to the window: the window front end in this process.
#include "app/window_door.h"
#include "host/window/window_frontend.h"

namespace app {

bool window_can_run_here() { return host::window::display_available(); }

void run_window(const Options& options, const host::Program& program) { host::window::run(options.settings, program); }

}  // namespace app
