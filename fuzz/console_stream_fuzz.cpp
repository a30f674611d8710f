// Any bytes through the console stream: nothing may crash, the cursor and every
// write stay inside the text layer, no cell is left holding half of a
// full-width character, and writing the bytes in chunks (the fast path for
// runs of plain text) leaves the same screen as putting them one by one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"

namespace {

void check(const pc98::Screen& s) {
  if (s.cursor_cell_x < 0 || s.cursor_cell_x >= pc98::TEXT_COLUMNS || s.cursor_cell_y < 0 ||
      s.cursor_cell_y >= s.text_lines) {
    std::abort();
  }
  for (int cell_y = 0; cell_y < pc98::TEXT_ROWS; ++cell_y) {
    for (int cell_x = 0; cell_x < pc98::TEXT_COLUMNS; ++cell_x) {
      const pc98::TextCell& c = s.cell(cell_x, cell_y);
      if (c.part == pc98::CellPart::Lead) {
        if (cell_x + 1 >= pc98::TEXT_COLUMNS) std::abort();
        const pc98::TextCell& t = s.cell(cell_x + 1, cell_y);
        if (t.part != pc98::CellPart::Trail || t.code != c.code) std::abort();
      } else if (c.part == pc98::CellPart::Trail) {
        if (cell_x == 0 || s.cell(cell_x - 1, cell_y).part != pc98::CellPart::Lead) std::abort();
      }
    }
  }
}

struct Rig {
  host::ScriptedHost host;
  pc98::Machine m{host};
  Rig(std::uint8_t cursor) {
    host.keep_bell_screens(false);
    m.graphics().select_mode(pc98::MODE_640X400_8_COLOURS);
    m.console_stream().move_cursor(cursor % 80, cursor / 80 % 25);
  }
};

bool same(const pc98::Screen& a, const pc98::Screen& b) {
  return a.cells == b.cells && a.cursor_cell_x == b.cursor_cell_x && a.cursor_cell_y == b.cursor_cell_y &&
         a.text_lines == b.text_lines && a.function_keys_shown == b.function_keys_shown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte places the cursor, the second picks the chunk lengths; the rest is the stream.
  if (size < 2) return 0;
  const std::uint8_t cursor = data[0];
  const std::uint8_t chunking = data[1];
  data += 2;
  size -= 2;

  Rig by_byte(cursor);
  for (std::size_t i = 0; i < size; ++i) {
    by_byte.m.console_stream().put(data[i]);
    if (i % 64 == 63) check(by_byte.m.screen());
  }
  check(by_byte.m.screen());

  Rig in_chunks(cursor);
  const char* text = reinterpret_cast<const char*>(data);
  std::size_t at = 0;
  for (std::size_t n = 1; at < size; n = n * 5 + chunking) {
    const std::size_t length = std::min<std::size_t>(size - at, n % 97 + 1);
    in_chunks.m.console_stream().write(std::string_view(text + at, length));
    at += length;
  }
  if (!same(by_byte.m.screen(), in_chunks.m.screen())) std::abort();
  if (by_byte.host.bell_count() != in_chunks.host.bell_count()) std::abort();
  return 0;
}
