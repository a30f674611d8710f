// The terminal front end: the whole program in the terminal it was started from.
#pragma once

#include "frontend.h"

namespace host::terminal {

// Returns the process exit status; says why on stderr when it is an error.
int run(const kuku::Program& program);

}  // namespace host::terminal
