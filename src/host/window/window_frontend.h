// The window front end as the programs' tables see it. kuku's table holds
// HAND_OVER (window_hand_over.cpp), which hands over to kuku-window, a program
// of its own with SDL and the font, so that the drill in a terminal loads none
// of that; kuku-window's table holds IN_PROCESS (window_frontend.cpp), which
// runs the window in its own process. Each program names its entry in
// src/host/window/CMakeLists.txt.
#pragma once

#include "host/front_end.h"

namespace host::window {

inline constexpr std::string_view SCALE = "scale", MUTE = "mute";
inline constexpr Option OPTIONS[] = {
    {SCALE, "N", "the window's size in screen sizes, 1-8, such as 1.5 (default: as large as fits)", 1, 8, "1.5"},
    {MUTE, "", "no sound in the window"},
};

// Its entry, with how it finds out whether it can run here and how it runs.
constexpr FrontEnd front_end(bool (*can_run_here)(), void (*run)(const Settings&, const Program&)) {
  return {"window", "play in a window as large as fits, with sound", OPTIONS, can_run_here, run};
}

extern const FrontEnd HAND_OVER, IN_PROCESS;

}  // namespace host::window
