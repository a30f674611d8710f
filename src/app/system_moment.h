// The moment now as the record keeps it, from the system's wall clock and
// its local time zone: for the programs' record and the page's alike.
#pragma once

#include <time.h>

#include <cstdint>

#include "record/record.h"

namespace app {

inline record::Moment system_moment() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  tm local{};
  localtime_r(&t.tv_sec, &local);
  return {static_cast<std::int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1'000'000,
          static_cast<std::int16_t>(local.tm_gmtoff / 60)};
}

}  // namespace app
