// The DOS and BIOS calls the drill makes, over the machine's parts: the one
// door from the drill to the machine's keyboard, console, clock and disks.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc98/keyboard.h"
#include "pc98/machine.h"

namespace services {

// Formatted output ends here: DOS standard output, which is the console.
inline void dos_write(pc98::Machine& m, std::string_view bytes) { m.console_stream().write(bytes); }
// DOS character input without echo: waits for a key that gives a character.
inline std::uint8_t dos_read_char_no_echo(pc98::Machine& m) { return m.read_char(); }
inline void dos_flush_keyboard(pc98::Machine& m) { m.flush_keyboard(); }
inline pc98::TimeOfDay dos_get_time(pc98::Machine& m) { return m.host().local_time(); }
// Keyboard BIOS, read key: waits for a key. Esc stands in for F1 here, since
// many terminals and desktops keep F1 for their own help; a read of a
// character still gets Esc's own 1Bh.
inline pc98::KeyCode bios_read_key(pc98::Machine& m) {
  const pc98::KeyCode k = m.read_key();
  return k == pc98::KEY_ESC ? pc98::make_key(pc98::scan::function_key(1), 0) : k;
}
inline std::uint8_t disk_bios_sense(pc98::Machine& m, std::uint8_t unit) { return m.disk_sense(unit); }
// Text attribute memory: one byte per cell, counted from 0.
inline void write_text_attribute(pc98::Machine& m, int cell_x, int cell_y, std::uint8_t attr) {
  m.screen().cell(cell_x, cell_y).attr = attr;
}

}  // namespace services
