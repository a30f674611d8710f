// The screens of the programs over the machine as the window shows them, run
// on the scripted host with a fixed clock, at the key wait after a given list
// of keys.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "pc98/keycode.h"
#include "pc98/machine.h"
#include "view/compositor.h"

namespace tools {

// `program` at 10:00:second; nothing when it ends before the last key is read.
std::optional<view::PixelFrame> program_frame(const std::function<void(pc98::Machine&)>& program, int second,
                                              const std::vector<pc98::KeyCode>& keys);
// The drill's.
std::optional<view::PixelFrame> drill_frame(int second, const std::vector<pc98::KeyCode>& keys);

}  // namespace tools
