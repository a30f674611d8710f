// What main hands a front end: the whole program, to run over the front
// end's host. A front end returns the process exit status: 0 after the
// normal end, 130 after a break, 1 or 2 with a sentence on stderr after an error.
#pragma once

#include <functional>

#include "pc98/host.h"

namespace kuku {

using Program = std::function<void(pc98::Host&)>;

inline constexpr int EXIT_BREAK = 130;
inline constexpr int EXIT_USAGE = 2;

}  // namespace kuku
