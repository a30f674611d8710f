// The screen the drill starts with, as the recorded fixture holds it: its
// characters, then its attributes. Shared by the test that compares it and
// by the command that records it anew (make fixtures).
#pragma once

#include <string>

#include "drill/program.h"
#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"
#include "services/tick_timer.h"
#include "view/sjis.h"

namespace test {

inline constexpr pc98::TimeOfDay START_UP_TIME{13, 5, 47};

inline std::string start_up_screen_dump(pc98::Machine& m) {
  return view::dump_characters(m.screen()) + view::dump_attributes(m.screen());
}

}  // namespace test
