// The terminal front end: the whole program in the terminal it was started from.
#pragma once

#include "host/front_end.h"

namespace host::terminal {

// Runs the program to its end, the terminal restored on every way out.
// Without a terminal on standard input and output: host::Unavailable.
void run(const Program& program);

}  // namespace host::terminal
