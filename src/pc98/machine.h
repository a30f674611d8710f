// The virtual PC-9801 as one object: its screen, console and graphics
// library over a host that supplies the keyboard, the bell and the clocks.
// The BIOS and DOS calls the drill makes are in machine/dos.h.
#pragma once

#include <array>
#include <cstdint>

#include "pc98/console.h"
#include "pc98/graphics.h"
#include "pc98/host.h"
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
  Console& console() { return console_; }
  GraphicsLibrary& graphics() { return graphics_; }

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
