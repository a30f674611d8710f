// The window front end as main sees it.
#pragma once

#include <optional>

#include "frontend.h"
#include "options.h"

namespace host::window {

// Runs the program in a window and returns the exit status. When no display
// opens: with --window, one sentence on stderr and kuku::EXIT_USAGE; with no
// front end asked for, nothing, so that the caller runs the program elsewhere.
std::optional<int> run(const kuku::Options& options, const kuku::Program& program);

}  // namespace host::window
