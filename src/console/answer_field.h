// The answer field: up to max digits typed at a fixed place, echoed full-width.
#pragma once

#include <cstdint>

#include "pc98/machine.h"

namespace console {

inline constexpr std::int16_t ANSWER_WORK_SIZE = 20;
inline constexpr std::int16_t ANSWER_BROKEN_OFF = -1;
// mode: ENTER_WHEN_FULL accepts Enter only with exactly max digits; any other
// value accepts it as soon as one digit is there.
inline constexpr std::int16_t ENTER_WHEN_ANY = 0;
inline constexpr std::int16_t ENTER_WHEN_FULL = 1;

// Returns KEY_ENTER with the typed digits (no terminator) at the start of
// destination, which must hold max bytes; or ANSWER_BROKEN_OFF on F1, leaving
// destination untouched. max is taken within 0-20.
std::int16_t read_answer(pc98::Machine& m, char* destination, std::int16_t column, std::int16_t row, std::int16_t max,
                         std::int16_t mode);

}  // namespace console
