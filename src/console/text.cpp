/*
 * Sends text through DOS console output and reads numbers back out of digit bytes. The row
 * printers place the cursor with services::locate and then go through print_text, so a zero byte
 * ends their text early. The parsers share one digit gatherer and differ only in how they narrow
 * its 64-bit result. Attributes take another way: they are written straight into the cells.
 */
#include "console/text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "services/dos.h"
#include "services/screen_services.h"

namespace console {

namespace {
// The row buffer of print_row: 80 bytes, so at most 79 and a terminating zero.
constexpr std::int16_t ROW_BUFFER = 80;
constexpr std::int16_t ROW_MAX = ROW_BUFFER - 1;
// Ten digits reach at most 9999999999, which fits the 64-bit sum in digits_value.
constexpr int MAX_DIGITS = 10;

// Gathers the digit bytes among the first n bytes of text, at most MAX_DIGITS.
struct Digits {
  char d[MAX_DIGITS + 1] = {};
  int count = 0;
};
Digits gather_digits(const char* text, std::int16_t n) {
  Digits g;
  for (std::int16_t i = 0; i < n; ++i) {
    const char b = text[i];
    if (b >= '0' && b <= '9' && g.count < MAX_DIGITS) g.d[g.count++] = b;
  }
  return g;
}
std::uint64_t digits_value(const Digits& g) {
  std::uint64_t v = 0;
  for (int i = 0; i < g.count; ++i) v = v * 10 + static_cast<std::uint64_t>(g.d[i] - '0');
  return v;
}
}  // namespace

void print_text(pc98::Machine& m, std::string_view text) {
  // Without a zero byte find gives npos, and substr then takes the whole text.
  services::dos_write(m, text.substr(0, text.find('\0')));
}

void print_format(pc98::Machine& m, std::string_view format, std::int32_t value) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
      // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so the
      // length comes from its end pointer.
      char digits[12];
      const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
      services::dos_write(m, std::string_view(digits, static_cast<std::size_t>(end - digits)));
      // Together with the loop's own step this passes both bytes of "%d".
      ++i;
    } else {
      services::dos_write(m, format.substr(i, 1));
    }
  }
}

void beep(pc98::Machine& m) { print_text(m, "\x07"); }

void print_row(pc98::Machine& m, std::int16_t column, std::int16_t row, const char* text, std::int16_t n) {
  // As the 80-byte row buffer would: at most 79 bytes, ending early at a zero byte.
  const auto len = static_cast<std::size_t>(std::clamp<std::int16_t>(n, 0, ROW_MAX));
  services::locate(m, column, row);
  print_text(m, std::string_view(text, len));
}

void print_yen_row(pc98::Machine& m, std::int16_t column, std::int16_t row, const char* text, std::int16_t n) {
  char buffer[ROW_BUFFER] = {};
  const std::int16_t len = std::clamp<std::int16_t>(n, 0, ROW_MAX);
  // At most 79 bytes are copied, so the last byte of the zeroed buffer stays as the terminator.
  if (len > 0) std::memcpy(buffer, text, static_cast<std::size_t>(len));
  // Searches from the right for the last blank: in "  123" that is index 1, which becomes the
  // mark, so the digits keep their columns.
  int blank = len - 1;
  while (blank >= 0 && buffer[blank] != ' ') --blank;
  // No blank to replace, as in "123": the mark goes one column further left and the text itself
  // still starts at column.
  if (len > 0 && blank < 0) {
    services::locate(m, static_cast<std::int16_t>(column - 1), row);
    print_text(m, "\\");
    print_text(m, buffer);
    return;
  }
  // Text ending in a blank gets no mark, since no figure stands right of that blank.
  if (blank >= 0 && blank != len - 1) buffer[blank] = '\\';
  services::locate(m, column, row);
  print_text(m, buffer);
}

void print_wide(pc98::Machine& m, std::int16_t column, std::int16_t row, const char* text, std::int16_t count) {
  int written = 0;
  for (std::int16_t i = 0; i < count; ++i) {
    const auto c = static_cast<std::uint8_t>(*text);
    const auto entry = std::find_if(wide_chars.begin(), wide_chars.end(), [c](const WideChar& w) { return w.half == c; });
    if (entry == wide_chars.end()) return;  // every later step would see the same character
    // The clamp keeps the sum within 16 bits for the cast, however large column and count are.
    services::locate(m, static_cast<std::int16_t>(std::clamp(column + 2 * written, -1, 81)), row);
    print_text(m, entry->full.sjis);
    ++text;
    ++written;
  }
}

std::int16_t parse_int(const char* text, std::int16_t n) {
  // The low 16 bits are taken as signed: "65535" gives -1 and "65536" gives 0. A minus sign is
  // skipped like any other non-digit, so "-5" gives 5.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(digits_value(gather_digits(text, n)) & 0xFFFF));
}

std::int32_t parse_long(const char* text, std::int16_t n) {
  // Wraps at 32 bits in the same way: "4294967295" gives -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(digits_value(gather_digits(text, n)) & 0xFFFFFFFF));
}

double parse_real(const char* text, std::int16_t n) {
  // Ten digits stay below 2^53, so the double is exact.
  return static_cast<double>(digits_value(gather_digits(text, n)));
}

void erase_lines(pc98::Machine& m, std::int16_t first_row, std::int16_t last_row, std::int16_t column) {
  // Rows off the screen clamp onto its edge rows, so only those need erasing.
  const int first = std::max<int>(first_row, 0);
  const int last = std::min<int>(last_row, pc98::TEXT_ROWS + 1);
  for (int row = first; row <= last; ++row) {
    services::locate(m, column, static_cast<std::int16_t>(row));
    // ESC [ K erases from the cursor to the end of the row, so locate has to come first.
    print_text(m, "\x1b[K");
  }
}

void flush_keyboard(pc98::Machine& m) { services::dos_flush_keyboard(m); }

std::int16_t read_char_no_echo(pc98::Machine& m) { return services::dos_read_char_no_echo(m); }

std::int16_t set_text_attribute(pc98::Machine& m, std::int16_t cell_x, std::int16_t cell_y, std::int16_t length,
                                std::int16_t kind, std::int16_t colour) {
  // Checked before the first write, so a refused call changes no cell. A run must end within its
  // row: from cell 78 a length of 2 passes and 3 does not.
  if (cell_x < 0 || cell_x > 79 || cell_y < 0 || cell_y > 24 || length <= 0 || cell_x + length > 80 || colour < 0 ||
      colour > 7 || kind < 0 || kind > 3) {
    return -1;
  }
  const auto attr = static_cast<std::uint8_t>(pc98::colour_attribute(colour) | ((kind & 1) ? pc98::ATTR_BLINK : 0) |
                                              ((kind & 2) ? pc98::ATTR_REVERSE : 0));
  for (int x = cell_x; x < cell_x + length; ++x) services::write_text_attribute(m, x, cell_y, attr);
  return 0;
}

std::int16_t drive_status(pc98::Machine& m, std::int16_t unit) {
  const std::uint8_t status = services::disk_bios_sense(m, static_cast<std::uint8_t>(unit & 0xFF));
  // The high four bits alone decide: 0x10 to 0x1F give -2, 0x60 to 0x6F give -1, the rest 0.
  switch (status >> 4) {
    case 0x1:
      return -2;
    case 0x6:
      return -1;
    default:
      return 0;
  }
}

}  // namespace console
