// The window front end lives in a program of its own, kuku-window, with
// SDL and the font; kuku hands over to it only when a window is wanted, so
// that the drill in a terminal loads none of that.
#pragma once

namespace kuku {

// Replaces this process with kuku-window, found beside this program (in the
// build tree) or in ../libexec/kuku (installed), with the same arguments.
// Returns only when there is no such program or it cannot be started.
void hand_over_to_window_program(char** argv);

}  // namespace kuku
