// The table of the hundred facts: how each went the last time it was asked.
// One asking of a fact is the question shown once and every answer to it
// until the right one (a wrong answer asks the same question again); the
// asking ends without the right answer when the pupil moves on with F1 or
// the drill ends.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "record/record.h"

namespace record {

enum class FactState : std::uint8_t {
  NeverAsked,
  RightFirstTime,  // the last asking: right at the first answer
  RightAfterRetry, // the last asking: wrong first, right in the end
  Missed,          // the last asking: never right
};

// [left][right], from 0 to 9 each.
using FactTable = std::array<std::array<FactState, FACTORS>, FACTORS>;

// From answers in the order they were judged (any sessions, mixed). A fact's
// state comes of its last answer and the answer before that in the same
// session, nothing earlier: so the answers of the sessions in which each
// fact was last answered give the table that all the answers give.
FactTable fact_table(std::span<const Answer> answers);

}  // namespace record
