// The DOS and BIOS calls of the drill's console module, over the machine.
#pragma once

#include <cstdint>
#include <string_view>

#include "pc98/machine.h"

namespace machine {

// Formatted output ends here: DOS standard output, which is the console.
inline void dos_write(pc98::Machine& m, std::string_view bytes) { m.dos_write(bytes); }
inline void dos_direct_output(pc98::Machine& m, std::uint8_t byte) { m.dos_direct_output(byte); }
inline std::uint8_t dos_read_char_no_echo(pc98::Machine& m) { return m.dos_read_char(); }
inline void dos_flush_keyboard(pc98::Machine& m) { m.dos_flush_keyboard(); }
inline pc98::TimeOfDay dos_get_time(pc98::Machine& m) { return m.dos_time(); }
inline pc98::KeyCode bios_read_key(pc98::Machine& m) { return m.bios_read_key(); }
inline std::uint8_t disk_bios_sense(pc98::Machine& m, std::uint8_t unit) { return m.disk_sense(unit); }
// Text attribute memory: one byte per cell, column and row from 0.
inline void write_text_attribute(pc98::Machine& m, int column, int row, std::uint8_t attr) {
  m.screen().cell(column, row).attr = attr;
}

}  // namespace machine
