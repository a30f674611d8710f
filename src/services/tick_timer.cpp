#include "services/tick_timer.h"

namespace services {

namespace {
constexpr std::uint64_t NS_PER_TICK = 10'000'000;
}

std::uint64_t TickTimer::ticks_since_start() const {
  return running_ ? (host_.monotonic_ns() - start_ns_) / NS_PER_TICK : 0;
}

void TickTimer::tick_set(std::uint32_t value) {
  base_ = value;
  start_ns_ = host_.monotonic_ns();
}

// The 32-bit count wraps from FFFFFFFFh to 0, as the two-word counter did.
std::uint32_t TickTimer::tick_read() const { return static_cast<std::uint32_t>(base_ + ticks_since_start()); }

void TickTimer::timer_start() {
  if (running_) return;
  start_ns_ = host_.monotonic_ns();
  running_ = true;
}

void TickTimer::timer_stop() {
  if (!running_) return;
  base_ = tick_read();
  running_ = false;
}

}  // namespace services
