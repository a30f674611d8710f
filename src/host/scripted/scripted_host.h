// A host for tests: keys come from a list, time from a fake clock that moves
// only when told (and by a fixed step before each key), and every bell is
// recorded with a copy of the screen as it was when it rang. A script's key
// goes into the machine's keyboard buffer only when the buffer is empty, so
// keys a test types ahead into the buffer are read first, and a flush drops
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "pc98/host.h"

namespace host {

// The script ran out of keys: the run cannot go on without blocking forever.
class ScriptExhausted : public std::runtime_error {
 public:
  explicit ScriptExhausted(std::size_t keys_read);
};

struct BellRecord {
  std::size_t keys_read;  // keys consumed before the bell rang
  pc98::Screen screen;
};

class ScriptedHost : public pc98::Host {
 public:
  ScriptedHost() = default;
  explicit ScriptedHost(std::initializer_list<pc98::KeyCode> keys) : keys_(keys) {}

  void add_keys(std::initializer_list<pc98::KeyCode> keys) { keys_.insert(keys_.end(), keys); }
  void add_key(pc98::KeyCode key) { keys_.push_back(key); }
  std::size_t keys_read() const { return keys_read_; }
  std::size_t keys_left() const { return keys_.size(); }

  // The fake clock: the time of day at monotonic zero, and how far it has run.
  void set_time_of_day(pc98::TimeOfDay t) { start_of_day_ = t; }
  void advance_ms(std::uint64_t ms) { now_ns_ += ms * 1'000'000; }
  // Time that passes before each key arrives, as a pupil takes to press it.
  void set_key_delay_ms(std::uint64_t ms) { key_delay_ns_ = ms * 1'000'000; }

  // Called with the screen at every key wait, before the key is taken.
  void on_key_wait(std::function<void(const pc98::Screen&, std::size_t keys_read)> f) { on_wait_ = std::move(f); }
  // Keeping a copy of the screen at each bell costs memory in long runs.
  void keep_bell_screens(bool keep) { keep_screens_ = keep; }

  const std::vector<BellRecord>& bells() const { return bells_; }
  std::size_t bell_count() const { return bell_count_; }

  void wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void bell(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  std::uint64_t monotonic_ns() override { return now_ns_; }
  pc98::TimeOfDay local_time() override;

 private:
  // Keys not yet read; read ones are dropped, so a long run fed key by key stays small.
  std::deque<pc98::KeyCode> keys_;
  std::size_t keys_read_ = 0;
  std::uint64_t now_ns_ = 0;
  std::uint64_t key_delay_ns_ = 0;
  pc98::TimeOfDay start_of_day_{};
  std::function<void(const pc98::Screen&, std::size_t)> on_wait_;
  bool keep_screens_ = true;
  std::vector<BellRecord> bells_;
  std::size_t bell_count_ = 0;
};

}  // namespace host
