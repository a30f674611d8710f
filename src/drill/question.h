// The question generator: two factors from the running tick count and the
// clock's seconds, never the same pair twice in a row.
#pragma once

#include <cstdint>

#include "pc98/machine.h"
#include "services/tick_timer.h"

namespace drill {

struct Question {
  std::uint16_t right = 0;
  std::uint16_t left = 0;
  std::uint16_t prev_right = 0;
  std::uint16_t prev_left = 0;
  std::uint16_t product() const { return static_cast<std::uint16_t>(left * right); }
};

// The step itself, from the tick count's low word and the seconds.
void choose_question(Question& q, std::uint16_t ticks_low, std::uint16_t seconds);
// Reads the clock's seconds, then the tick counter, and chooses the next pair.
void next_question(pc98::Machine& m, const services::TickTimer& timer, Question& q);

}  // namespace drill
