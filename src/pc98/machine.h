// The virtual PC-9801 as one object: its screen, console, graphics library
// and keyboard buffer over a host that supplies the keys, the bell and the
// clocks.
// The BIOS and DOS calls the drill makes are in machine/dos.h.
#pragma once

#include <array>
#include <cstdint>

#include "pc98/console_stream.h"
#include "pc98/graphics.h"
#include "pc98/host.h"
#include "pc98/keyboard.h"
#include "pc98/keycode.h"
#include "pc98/screen.h"

namespace pc98 {

class Machine {
 public:
  explicit Machine(Host& host)
      : host_(host), console_stream_(screen_, host, keyboard_), graphics_(screen_, console_stream_) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host() { return host_; }
  Screen& screen() { return screen_; }
  ConsoleStream& console_stream() { return console_stream_; }
  GraphicsLibrary& graphics() { return graphics_; }
  KeyBuffer& keyboard() { return keyboard_; }

  // Keyboard BIOS, read key: the oldest key typed, waiting for one.
  KeyCode read_key() {
    do {
      host_.wait_key(screen_, keyboard_);
    } while (keyboard_.empty());
    return *keyboard_.pop();
  }
  // The character of the next key that gives one; keys that give none (F1, a
  // shift key alone) are passed over.
  std::uint8_t read_char() {
    for (;;) {
      if (const std::uint8_t c = key_char(read_key()); c != 0) return c;
    }
  }
  // The screen shown now, ahead of the host's next wait.
  void show_screen() { host_.show_now(screen_); }
  // Drops the keys typed ahead but not yet read.
  void flush_keyboard() {
    host_.take_typed_keys(keyboard_);
    keyboard_.clear();
  }

  // Disk BIOS, sense: the status byte (AH) the drive reports. Tests set it.
  std::uint8_t disk_sense(std::uint8_t unit) const { return disk_status_[unit]; }
  void set_disk_status(std::uint8_t unit, std::uint8_t status) { disk_status_[unit] = status; }

 private:
  Host& host_;
  Screen screen_;
  KeyBuffer keyboard_;
  ConsoleStream console_stream_;
  GraphicsLibrary graphics_;
  std::array<std::uint8_t, 256> disk_status_{};
};

}  // namespace pc98
