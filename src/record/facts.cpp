#include "record/facts.h"

#include <map>
#include <utility>

namespace record {

FactTable fact_table(std::span<const Answer> answers) {
  FactTable table{};
  // Per session (two drills may run at once), its last answer: a wrong one
  // there to the same fact means this answer is another try at the same asking.
  std::map<std::pair<std::int64_t, FrontEnd>, const Answer*> last;
  for (const Answer& a : answers) {
    if (a.left >= FACTORS || a.right >= FACTORS) continue;
    const Answer*& before = last[{a.session_started.unix_ms, a.front_end}];
    const bool retry = before != nullptr && !before->correct && before->left == a.left && before->right == a.right;
    FactState& state = table[a.left][a.right];
    if (!a.correct) {
      state = FactState::Missed;  // until a right answer to the same asking
    } else {
      state = retry ? FactState::RightAfterRetry : FactState::RightFirstTime;
    }
    before = &a;
  }
  return table;
}

}  // namespace record
