// The window front end as the program's table sees it. kuku itself links the
// entry that hands over to kuku-window (window_hand_over.cpp), a program of
// its own with SDL and the font, so that the drill in a terminal loads none of
// that; kuku-window links the entry that runs the window in its own process
// (window_frontend.cpp).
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

extern const FrontEnd FRONT_END;

}  // namespace host::window
