// The terminal front end: the whole program in the terminal it was started
// from, the terminal restored on every way out. Without a terminal on
// standard input and output it is host::Unavailable.
#pragma once

#include "host/front_end.h"

namespace host::terminal {

extern const FrontEnd FRONT_END;

}  // namespace host::terminal
