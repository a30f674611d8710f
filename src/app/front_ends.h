// The table of front ends: the entries the front ends' folders register
// (kuku_front_end in their CMakeLists.txt), which the build writes into the
// table in the order they are to be tried. main picks from it; the options
// and the usage come from it.
#pragma once

#include <span>
#include <string_view>

#include "host/front_end.h"

namespace app {

// In the order the automatic choice tries them.
std::span<const host::FrontEnd* const> front_ends();
const host::FrontEnd* find_front_end(std::string_view name);

}  // namespace app
