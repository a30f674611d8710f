/*
 * Turns a stream of characters, Shift-JIS pairs, controls and escape sequences into screen cells
 * and cursor moves. `put` is a state machine fed one byte at a time, so a pair or sequence may be
 * split between writes; `write` adds a short cut for plain runs. A character in the last column
 * leaves the cursor there with `wrap_pending_` set, and the next one wraps first. A full-width
 * character is a Lead cell with a Trail cell to its right, and code that overwrites one half must
 * blank the other.
 */
#include "pc98/console_stream.h"

#include <algorithm>

namespace pc98 {

namespace {
constexpr std::uint8_t BEL = 0x07;
constexpr std::uint8_t BS = 0x08;
constexpr std::uint8_t LF = 0x0A;
constexpr std::uint8_t CR = 0x0D;
constexpr std::uint8_t ESC = 0x1B;

// ASCII, and the half-width katakana of Shift-JIS.
constexpr bool is_single_cell_byte(std::uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }
}  // namespace

void ConsoleStream::write(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // A run is written at the cursor, so with a wrap pending it would overwrite the last column;
    // `put` does the wrap instead. It also takes the byte that stopped a run, so each turn uses up
    // at least one byte.
    if (state_ == State::Text && !wrap_pending_) i += place_run(bytes.substr(i));
    if (i < bytes.size()) put(static_cast<std::uint8_t>(bytes[i++]));
  }
}

// Runs of plain single-cell characters, the bulk of all text (every row of a
// big glyph is one), go straight into the cursor's row, as far as it reaches.
std::size_t ConsoleStream::place_run(std::string_view bytes) {
  const int cell_x = screen_.cursor_cell_x;
  const auto limit = std::min(bytes.size(), static_cast<std::size_t>(TEXT_COLUMNS - cell_x));
  TextCell* const cells = &screen_.cell(cell_x, screen_.cursor_cell_y);
  // A full-width character cut at the left edge loses its left half.
  if (limit > 0 && cell_x > 0 && cells[0].part == CellPart::Trail &&
      is_single_cell_byte(static_cast<std::uint8_t>(bytes[0]))) {
    cells[-1] = TextCell{0x20, cells[-1].attr, CellPart::Single};
  }
  // Locals, since byte-sized stores into the cells could alias the members.
  const std::uint8_t attr = attribute_;
  const char* const text = bytes.data();
  std::size_t n = 0;
  for (; n < limit; ++n) {
    const auto b = static_cast<std::uint8_t>(text[n]);
    if (!is_single_cell_byte(b)) break;
    cells[n] = TextCell{b, attr, CellPart::Single};
  }
  // Nothing was written and the cursor has not moved: the first byte is one for `put`.
  if (n == 0) return 0;
  // ... and one cut at the right edge its right half.
  if (advance_cursor(cell_x + static_cast<int>(n)) && cells[n].part == CellPart::Trail) {
    // At the row's end `advance_cursor` gives false, which keeps `cells[n]` from being read beyond
    // the row.
    cells[n] = TextCell{0x20, cells[n].attr, CellPart::Single};
  }
  return n;
}

void ConsoleStream::put(std::uint8_t byte) {
  switch (state_) {
    case State::Text:
      put_text_byte(byte);
      return;
    case State::Lead:
      // Reset before the byte is handled, since `put_text_byte` may itself begin a new pair or an
      // escape.
      state_ = State::Text;
      if (is_sjis_trail(byte)) {
        // 82h followed by A0h gives 82A0h.
        const auto code = static_cast<std::uint16_t>(lead_ << 8 | byte);
        place(code, !is_nec_half_width(code));
        return;
      }
      // The lead byte had no trail: it shows alone, and this byte is read afresh.
      place(REPLACEMENT_CODE, false);
      put_text_byte(byte);
      return;
    case State::Escape:
      if (byte == '[') {
        state_ = State::Csi;
        param_count_ = 0;
      } else {
        state_ = State::Text;  // a two-byte sequence we do not know: swallowed
      }
      return;
    case State::Csi:
      if (byte >= 0x40 && byte <= 0x7E) {
        state_ = State::Text;
        run_csi(byte);
      } else if (byte >= 0x20 && byte <= 0x3F) {
        // Parameters beyond the array's room are dropped, but the sequence is still followed to
        // its final byte.
        if (param_count_ < params_.size()) params_[param_count_++] = static_cast<char>(byte);
      } else if (byte < 0x20) {
        control(byte);  // as on a VT, controls inside a sequence still act
      } else {
        state_ = State::Text;  // not a sequence after all
        put_text_byte(byte);
      }
      return;
  }
}

void ConsoleStream::put_text_byte(std::uint8_t byte) {
  if (byte < 0x20 || byte == 0x7F) {
    control(byte);
  } else if (is_single_cell_byte(byte)) {
    place(byte, false);
  } else if (is_sjis_lead(byte)) {
    lead_ = byte;
    state_ = State::Lead;
  } else {
    place(REPLACEMENT_CODE, false);  // 80h, A0h, FDh-FFh: no character
  }
}

void ConsoleStream::control(std::uint8_t byte) {
  switch (byte) {
    case BEL:
      host_.bell(screen_, keyboard_);
      break;
    case BS:
      wrap_pending_ = false;
      // With a wrap pending the cursor still stands on the last column, so from cell 79 this goes
      // to 78.
      screen_.cursor_cell_x = std::max(0, screen_.cursor_cell_x - 1);
      break;
    case LF:
      line_feed();
      break;
    case CR:
      wrap_pending_ = false;
      screen_.cursor_cell_x = 0;
      break;
    case ESC:
      state_ = State::Escape;
      break;
    default:
      break;  // other controls show nothing
  }
}

void ConsoleStream::run_csi(std::uint8_t final_byte) {
  const std::string_view p(params_.data(), param_count_);
  if (p == ">1" && (final_byte == 'h' || final_byte == 'l')) {
    screen_.function_keys_shown = final_byte == 'l';
  } else if (p == ">3" && (final_byte == 'h' || final_byte == 'l')) {
    screen_.text_lines = final_byte == 'l' ? 25 : 20;
    // This also homes the cursor, which could otherwise stand below the last of 20 rows.
    clear_text();
  } else if ((p.empty() || p == "0") && final_byte == 'K') {
    for (int c = screen_.cursor_cell_x; c < TEXT_COLUMNS; ++c) {
      // Through `set_cell`, so that a full-width character cut by the cursor loses its left half
      // too.
      set_cell(c, screen_.cursor_cell_y, TextCell{0x20, attribute_, CellPart::Single});
    }
  } else if (p == "2" && final_byte == 'J') {
    clear_text();
  } else if (final_byte == 'H' || final_byte == 'f') {
    int numbers[2] = {0, 0};
    int index = 0;
    for (char c : p) {
      if (c == ';') {
        if (++index > 1) return;
      } else if (c >= '0' && c <= '9') {
        // The cap keeps a long row of digits from overflowing; `move_cursor` clamps the rest.
        numbers[index] = std::min(numbers[index] * 10 + (c - '0'), 1000);
      } else {
        return;  // not a cursor position after all
      }
    }
    // Row comes first and both count from 1: "3;10" goes to cell_x 9, cell_y 2. A number left out
    // or 0 counts as 1.
    move_cursor(std::max(numbers[1], 1) - 1, std::max(numbers[0], 1) - 1);
  }
}

void ConsoleStream::move_cursor(int cell_x, int cell_y) {
  // A lead byte still waiting belongs to the old position, so it is shown there before the cursor
  // moves.
  release_pending_lead();
  wrap_pending_ = false;
  screen_.cursor_cell_x = std::clamp(cell_x, 0, TEXT_COLUMNS - 1);
  screen_.cursor_cell_y = std::clamp(cell_y, 0, last_row());
}

void ConsoleStream::clear_text() {
  // Done before the clearing, so that the replacement character is wiped with the rest.
  release_pending_lead();
  screen_.clear_text();
  wrap_pending_ = false;
  screen_.cursor_cell_x = 0;
  screen_.cursor_cell_y = 0;
}

void ConsoleStream::release_pending_lead() {
  if (state_ == State::Lead) {
    state_ = State::Text;
    place(REPLACEMENT_CODE, false);
  }
}

void ConsoleStream::place(std::uint16_t code, bool wide) {
  // A full-width character is never split over two rows: in the last column it moves to the next
  // line whole, and the cell it leaves keeps its content.
  if (wrap_pending_ || (wide && screen_.cursor_cell_x == TEXT_COLUMNS - 1)) {
    wrap_pending_ = false;
    next_line();
  }
  const int cell_x = screen_.cursor_cell_x;
  const int cell_y = screen_.cursor_cell_y;
  if (wide) {
    set_cell(cell_x, cell_y, TextCell{code, attribute_, CellPart::Lead});
    // Both halves carry the whole code. If an old pair stood here, the first call has already made
    // this cell Single, so this one does not blank the new Lead.
    set_cell(cell_x + 1, cell_y, TextCell{code, attribute_, CellPart::Trail});
  } else {
    set_cell(cell_x, cell_y, TextCell{code, attribute_, CellPart::Single});
  }
  advance_cursor(cell_x + (wide ? 2 : 1));
}

// `next` is the cell after what was just placed. True when it lies within the row, which
// `place_run` relies on before it looks at that cell.
bool ConsoleStream::advance_cursor(int next) {
  if (next >= TEXT_COLUMNS) {
    // The cursor stays on the last column until the next character wraps it.
    screen_.cursor_cell_x = TEXT_COLUMNS - 1;
    wrap_pending_ = true;
    return false;
  }
  screen_.cursor_cell_x = next;
  return true;
}

void ConsoleStream::next_line() {
  screen_.cursor_cell_x = 0;
  line_feed();
}

void ConsoleStream::line_feed() {
  wrap_pending_ = false;
  // A cursor below the last row scrolls too, and `scroll_up` brings it back.
  if (screen_.cursor_cell_y >= last_row()) {
    scroll_up();
  } else {
    ++screen_.cursor_cell_y;
  }
}

void ConsoleStream::scroll_up() {
  const auto row_begin = [&](int r) { return screen_.cells.begin() + r * TEXT_COLUMNS; };
  // With 24 as the last row, rows 1-24 move to 0-23 and row 24 is blanked; rows below the last are
  // left alone. Copying forwards suits the overlap, as the target lies before the source.
  std::copy(row_begin(1), row_begin(last_row() + 1), row_begin(0));
  std::fill(row_begin(last_row()), row_begin(last_row() + 1), TextCell{});
  screen_.cursor_cell_y = last_row();
}

// Keeps halves paired: the partner of an overwritten half becomes a space in its own attribute.
// The old cell's part decides which side that is, so the new cell is stored last.
void ConsoleStream::set_cell(int cell_x, int cell_y, TextCell cell) {
  TextCell& old = screen_.cell(cell_x, cell_y);
  if (old.part == CellPart::Lead && cell_x + 1 < TEXT_COLUMNS) {
    TextCell& other = screen_.cell(cell_x + 1, cell_y);
    other = TextCell{0x20, other.attr, CellPart::Single};
  } else if (old.part == CellPart::Trail && cell_x > 0) {
    TextCell& other = screen_.cell(cell_x - 1, cell_y);
    other = TextCell{0x20, other.attr, CellPart::Single};
  }
  old = cell;
}

}  // namespace pc98
