// The keyboard BIOS's buffer: sixteen keys typed ahead of the program. Keys
// typed while it is full are lost, as on the machine, so that a held key or a
// pasted line cannot queue minutes of bells behind a busy drill. The machine
// has one; its host pushes the keys typed into it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

#include "pc98/keycode.h"

namespace pc98 {

// Esc, Enter and Backspace as the machine gives them: the scan code and the
// character (1Bh, 0Dh, 08h).
inline constexpr KeyCode KEY_ESC = make_key(scan::ESC, 0x1B);
inline constexpr KeyCode KEY_ENTER = make_key(scan::ENTER, '\r');
inline constexpr KeyCode KEY_BACKSPACE = make_key(scan::BACKSPACE, '\b');
// A key the machine's table has no place for (an arrow of a foreign
// keyboard, a key with Ctrl or Alt held): it gives no character and matches
// nothing the drill knows, so the drill refuses it with a bell.
inline constexpr KeyCode KEY_UNKNOWN = make_key(0xFF, 0);

class KeyBuffer {
 public:
  static constexpr std::size_t CAPACITY = 16;

  // Keeps the key, or drops it when the buffer is full; true when kept.
  bool push(KeyCode k) {
    if (count_ == CAPACITY) return false;
    keys_[(first_ + count_) % CAPACITY] = k;
    ++count_;
    return true;
  }
  // The oldest key, or nothing when none is waiting.
  std::optional<KeyCode> pop() {
    if (count_ == 0) return std::nullopt;
    const KeyCode k = keys_[first_];
    first_ = (first_ + 1) % CAPACITY;
    --count_;
    return k;
  }
  void clear() { first_ = count_ = 0; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == CAPACITY; }
  std::size_t size() const { return count_; }

 private:
  std::array<KeyCode, CAPACITY> keys_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace pc98
