// The drill's screen as the window shows it, run on the scripted host with a
// fixed clock, at the key wait after a given list of keys.
#pragma once

#include <optional>
#include <vector>

#include "pc98/keycode.h"
#include "view/compositor.h"

namespace tools {

// At 10:00:second; nothing when the drill ends before the last key is read.
std::optional<view::PixelFrame> drill_frame(int second, const std::vector<pc98::KeyCode>& keys);

}  // namespace tools
