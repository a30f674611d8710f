/*
 * Answers the machine's waits from a queue of keys and its clocks from one nanosecond counter, so
 * a run never blocks and repeats exactly.
 */
#include "host/scripted/scripted_host.h"

#include <string>

namespace host {

ScriptExhausted::ScriptExhausted(std::size_t keys_read)
    : std::runtime_error("the key script ran out after " + std::to_string(keys_read) +
                         " keys while the program waited for another") {}

// The machine reads one key after each wait.
void ScriptedHost::wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) {
  // Called before the queue is looked at, so the callback can still add the key this wait needs.
  if (on_wait_) on_wait_(screen, keys_read_);
  if (keyboard.empty()) {
    if (keys_.empty()) throw ScriptExhausted(keys_read_);
    // Keys already in the buffer skip this branch and take no time.
    now_ns_ += key_delay_ns_;
    keyboard.push(keys_.front());
    keys_.pop_front();
  }
  ++keys_read_;
}

void ScriptedHost::bell(const pc98::Screen& screen, pc98::KeyBuffer&) {
  ++bell_count_;
  if (keep_screens_) bells_.push_back(BellRecord{keys_read_, screen});
}

pc98::TimeOfDay ScriptedHost::local_time() {
  const std::uint64_t start = static_cast<std::uint64_t>(start_of_day_.hour) * 3600 +
                              static_cast<std::uint64_t>(start_of_day_.minute) * 60 +
                              static_cast<std::uint64_t>(start_of_day_.second);
  // Wraps at midnight: 23:59:59 and two seconds more make 86401, which leaves 1, or 00:00:01.
  const std::uint64_t t = (start + now_ns_ / 1'000'000'000) % 86400;
  return pc98::TimeOfDay{static_cast<int>(t / 3600), static_cast<int>(t / 60 % 60), static_cast<int>(t % 60)};
}

}  // namespace host
