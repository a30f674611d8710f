// How all text reaches the screen, and the small routines built on it: the
// bell, fixed-count rows for the big glyphs, the full-width echo of the answer
// field and digit parsing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc98/machine.h"
#include "pc98/sjis.h"

namespace console {

// Console output. print_text writes the text up to a zero byte, as it
// stands; print_format knows one conversion, "%d", for its one value (counts
// are passed widened, so they show unsigned), and writes every other byte as
// it stands.
void print_text(pc98::Machine& m, std::string_view text);
void print_format(pc98::Machine& m, std::string_view format, std::int32_t value);

void beep(pc98::Machine& m);
// Writes the first n bytes of text (at most 79; a zero byte ends them early)
// at (column, row) in the current colour.
void print_row(pc98::Machine& m, std::int16_t column, std::int16_t row, const char* text, std::int16_t n);
// print_row with a yen mark just left of a right-aligned text.
void print_yen_row(pc98::Machine& m, std::int16_t column, std::int16_t row, const char* text, std::int16_t n);
// Writes up to count characters of text as full-width characters, two columns
// each, stopping at the first character it has no full-width form for.
void print_wide(pc98::Machine& m, std::int16_t column, std::int16_t row, const char* text, std::int16_t count);

struct WideChar {
  std::uint8_t half;    // the half-width input byte
  pc98::SjisText full;  // its full-width form
};
inline constexpr std::array<WideChar, 15> wide_chars{{
    {0x30, {"\x82\x4f", "０"}}, {0x31, {"\x82\x50", "１"}}, {0x32, {"\x82\x51", "２"}}, {0x33, {"\x82\x52", "３"}},
    {0x34, {"\x82\x53", "４"}}, {0x35, {"\x82\x54", "５"}}, {0x36, {"\x82\x55", "６"}}, {0x37, {"\x82\x56", "７"}},
    {0x38, {"\x82\x57", "８"}}, {0x39, {"\x82\x58", "９"}}, {0x20, {"\x81\x40", "　"}}, {0x2C, {"\x81\x43", "，"}},
    {0x2D, {"\x81\x7c", "－"}}, {0x2A, {"\x81\x96", "＊"}}, {0x5C, {"\x81\x8f", "￥"}},
}};

// The decimal value of the digit bytes among the first n bytes of text; other
// bytes, zero included, are skipped. At most the first 10 digits count.
std::int16_t parse_int(const char* text, std::int16_t n);
std::int32_t parse_long(const char* text, std::int16_t n);
double parse_real(const char* text, std::int16_t n);

// Erases each row from first_row to last_row from column to its end.
void erase_lines(pc98::Machine& m, std::int16_t first_row, std::int16_t last_row, std::int16_t column);
void flush_keyboard(pc98::Machine& m);
std::int16_t read_char_no_echo(pc98::Machine& m);
// Writes an attribute byte straight into length cells from the cell (cell_x,
// cell_y), counted from 0: the colour, blinking for kind 1, reversed for 2,
// both for 3. Returns -1 and writes nothing for arguments off the screen.
std::int16_t set_text_attribute(pc98::Machine& m, std::int16_t cell_x, std::int16_t cell_y, std::int16_t length,
                                std::int16_t kind, std::int16_t colour);
// -2 when the drive reports it is not ready, -1 when it reports an error, else 0.
std::int16_t drive_status(pc98::Machine& m, std::int16_t unit);

}  // namespace console
