// The 100 Hz tick counter. The machine counted timer interrupts; here the
// count is derived from the host's monotonic clock whenever it is read, so
// nothing runs in the background and nothing polls.
#pragma once

#include <cstdint>

#include "pc98/host.h"

namespace services {

class TickTimer {
 public:
  explicit TickTimer(pc98::Host& host) : host_(host) {}

  void tick_reset() { tick_set(0); }
  void tick_set(std::uint32_t value);
  std::uint32_t tick_read() const;
  void timer_start();
  void timer_stop();
  bool running() const { return running_; }

 private:
  std::uint64_t ticks_since_start() const;

  pc98::Host& host_;
  std::uint32_t base_ = 0;  // the count when the clock was last taken as reference
  std::uint64_t start_ns_ = 0;
  bool running_ = false;
};

}  // namespace services
