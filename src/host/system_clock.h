// The clocks every host that runs on a real system reads: a monotonic clock
// for the tick timer and the local time of day for the drill's clock seconds.
#pragma once

#include <time.h>

#include <cstdint>

#include "pc98/host.h"

namespace host {

inline std::uint64_t system_monotonic_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(t.tv_nsec);
}

inline pc98::TimeOfDay system_local_time() {
  const time_t now = time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  return pc98::TimeOfDay{t.tm_hour, t.tm_min, t.tm_sec};
}

}  // namespace host
