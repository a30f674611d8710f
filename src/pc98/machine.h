// The virtual PC-9801 as one object: its screen, console and graphics
// library, and the BIOS and DOS calls that the drill makes, over a host that
// supplies the keyboard, the bell and the clocks.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc98/console.h"
#include "pc98/graphics.h"
#include "pc98/host.h"
#include "pc98/keyboard.h"
#include "pc98/keycode.h"
#include "pc98/screen.h"

namespace pc98 {

class Machine {
 public:
  explicit Machine(Host& host) : host_(host), console_(screen_, host), graphics_(screen_, console_) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  Host& host() { return host_; }
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Console& console() { return console_; }
  const Console& console() const { return console_; }
  GraphicsLibrary& graphics() { return graphics_; }

  // Keyboard BIOS, read key: waits for a key. Esc stands in for F1 here,
  // since many terminals and desktops keep F1 for their own help; a read of a
  // character still gets Esc's own 1Bh.
  KeyCode bios_read_key() {
    const KeyCode k = host_.wait_key(screen_);
    return k == KEY_ESC ? make_key(scan::function_key(1), 0) : k;
  }
  // DOS character input without echo: waits for a key that gives a character.
  std::uint8_t dos_read_char() { return host_.wait_char(screen_); }
  void dos_flush_keyboard() { host_.discard_typed_keys(); }
  // DOS standard output and direct console output both reach the console.
  void dos_write(std::string_view bytes) { console_.write(bytes); }
  void dos_direct_output(std::uint8_t byte) { console_.put(byte); }
  TimeOfDay dos_time() { return host_.local_time(); }

  // Disk BIOS, sense: the status byte (AH) the drive reports. Tests set it.
  std::uint8_t disk_sense(std::uint8_t unit) const { return disk_status_[unit]; }
  void set_disk_status(std::uint8_t unit, std::uint8_t status) { disk_status_[unit] = status; }

 private:
  Host& host_;
  Screen screen_;
  Console console_;
  GraphicsLibrary graphics_;
  std::array<std::uint8_t, 256> disk_status_{};
};

}  // namespace pc98
