// The drill's life from start to end: the screen composed, the tick timer
// seeded from the clock, the drill, the score and the final key.
#pragma once

#include <cstdint>

#include "drill/drill.h"
#include "pc98/machine.h"

namespace drill {

// The seconds (0-59) of the time of day.
std::uint16_t clock_seconds(pc98::Machine& m);

// The dithered blue field: the one-pixel checkerboard, colour 1 wherever
// x + y is odd, over the whole graphics layer.
void draw_background(pc98::Machine& m);
// Steps up to the first question: mode, clear, timer, background, box, labels.
void start_up(pc98::Machine& m, services::TickTimer& timer);
// From the end of the drill: timer off, score, one key, screen cleared.
void shut_down(pc98::Machine& m, services::TickTimer& timer, const Tally& tally);
// The whole run; returns the tally for whoever wants to look. A listener,
// if any, is told of each answer and of the end.
Tally run_program(pc98::Machine& m, Listener* listener = nullptr);

}  // namespace drill
