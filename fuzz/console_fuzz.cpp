// Any bytes through the console: nothing may crash, the cursor and every
// write stay inside the text layer, and no cell is left holding half of a
// full-width character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"

namespace {

void check(const pc98::Screen& s) {
  if (s.cursor_column < 0 || s.cursor_column >= pc98::TEXT_COLUMNS || s.cursor_row < 0 ||
      s.cursor_row >= s.text_lines) {
    std::abort();
  }
  for (int row = 0; row < pc98::TEXT_ROWS; ++row) {
    for (int column = 0; column < pc98::TEXT_COLUMNS; ++column) {
      const pc98::TextCell& c = s.cell(column, row);
      if (c.part == pc98::CellPart::Lead) {
        if (column + 1 >= pc98::TEXT_COLUMNS) std::abort();
        const pc98::TextCell& t = s.cell(column + 1, row);
        if (t.part != pc98::CellPart::Trail || t.code != c.code) std::abort();
      } else if (c.part == pc98::CellPart::Trail) {
        if (column == 0 || s.cell(column - 1, row).part != pc98::CellPart::Lead) std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  host::ScriptedHost host;
  host.keep_bell_screens(false);
  pc98::Machine m(host);
  m.graphics().select_mode(pc98::MODE_640X400_8_COLOURS);
  // The first byte, when there is one, places the cursor; the rest is the stream.
  if (size > 0) {
    m.console().move_cursor(data[0] % 80, data[0] / 80 % 25);
    ++data;
    --size;
  }
  for (std::size_t i = 0; i < size; ++i) {
    m.console().put(data[i]);
    if (i % 64 == 63) check(m.screen());
  }
  check(m.screen());
  return 0;
}
