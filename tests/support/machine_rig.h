// Small helpers for tests that run code on the virtual machine.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drill/question.h"
#include "glyph/font.h"
#include "support/glyph_reading.h"
#include "host/scripted/scripted_host.h"
#include "pc98/keycode.h"
#include "pc98/machine.h"
#include "view/sjis.h"

namespace test {

// A machine over a scripted host, fresh for each test.
struct Rig {
  host::ScriptedHost host;
  pc98::Machine m{host};
};

// The key that types an ASCII character on the main keyboard ('\r' is Enter,
// '\b' Backspace).
inline void type(host::ScriptedHost& h, std::string_view keys) {
  for (char c : keys) h.add_key(pc98::key_for_ascii(c));
}

// Characters of `cells` cells from (column, row), both from 1, as UTF-8.
inline std::string text_at(const pc98::Screen& s, int column, int row, int cells) {
  std::string out;
  for (int c = column - 1; c < column - 1 + cells && c < pc98::TEXT_COLUMNS; ++c) {
    const pc98::TextCell& cell = s.cell(c, row - 1);
    if (cell.part != pc98::CellPart::Trail) view::append_utf8(out, view::decode_sjis(cell.code));
  }
  return out;
}

inline std::uint8_t attr_at(const pc98::Screen& s, int column, int row) { return s.cell(column - 1, row - 1).attr; }

inline auto cells(const pc98::Screen& s) { return glyph::screen_cells(s); }

// True when the glyph's 20 x W cells stand at (column, top_row), from 1.
inline bool glyph_at(const pc98::Screen& s, const glyph::Glyph& g, int column, int top_row = 2) {
  return glyph_in(cells(s), g, column, top_row);
}

// The digit painted in the 11-column slot at column (10 for the blank glyph),
// or nothing when the slot holds neither.
inline std::optional<int> slot_digit(const pc98::Screen& s, int column) {
  if (const auto d = digit_in(cells(s), column)) return d;
  if (glyph_at(s, glyph::glyph_blank, column)) return 10;
  return std::nullopt;
}
inline constexpr int BLANK = 10;

// The attribute of the slot's cells when they all share one, else nothing.
inline std::optional<std::uint8_t> slot_attr(const pc98::Screen& s, int column, int width = 11) {
  const std::uint8_t a = s.cell(column - 1, 1).attr;
  for (int r = 1; r < 21; ++r) {
    for (int c = column - 1; c < column - 1 + width; ++c) {
      if (s.cell(c, r).attr != a) return std::nullopt;
    }
  }
  return a;
}

// The question on the screen, read off its two operand glyphs.
inline std::optional<Pair> question_on(const pc98::Screen& s) { return question_in(cells(s)); }

// Main-row digits of a value, then Enter.
inline std::vector<pc98::KeyCode> answer_keys(int value) {
  std::vector<pc98::KeyCode> keys;
  if (value >= 10) keys.push_back(pc98::key_for_ascii(static_cast<char>('0' + value / 10)));
  keys.push_back(pc98::key_for_ascii(static_cast<char>('0' + value % 10)));
  keys.push_back(pc98::key_for_ascii('\r'));
  return keys;
}

// Moves the fake clock on, 10 ms at a time, until the drill's next question
// would be left x right after previous, as the drill itself chooses it. The
// drill started at the fake clock's zero, with the tick count (100 Hz) seeded
// with start_second.
inline void steer_to(host::ScriptedHost& h, int start_second, Pair want, Pair previous) {
  for (int step = 0; step < 100000; ++step) {
    const std::uint64_t ms = h.monotonic_ns() / 1'000'000;
    const auto ticks = static_cast<std::uint16_t>(static_cast<std::uint64_t>(start_second) + ms / 10);
    drill::Question q;
    q.prev_left = static_cast<std::uint16_t>(previous.left);
    q.prev_right = static_cast<std::uint16_t>(previous.right);
    drill::choose_question(q, ticks, static_cast<std::uint16_t>(h.local_time().second));
    if (Pair{q.left, q.right} == want) return;
    h.advance_ms(10);
  }
  ADD_FAILURE() << "cannot steer to " << want.left << " x " << want.right;
}

}  // namespace test
