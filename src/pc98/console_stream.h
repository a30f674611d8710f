// The machine's console: the byte stream that all text goes through. It places
// Shift-JIS characters at the cursor in the current attribute, rings the bell
// for BEL and obeys the few escape sequences the PC-9801 console knows.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "pc98/host.h"
#include "pc98/keyboard.h"
#include "pc98/screen.h"
#include "pc98/sjis.h"

namespace pc98 {

class ConsoleStream {
 public:
  ConsoleStream(Screen& screen, Host& host, KeyBuffer& keyboard) : screen_(screen), host_(host), keyboard_(keyboard) {}

  void put(std::uint8_t byte);
  void write(std::string_view bytes);

  std::uint8_t attribute() const { return attribute_; }
  void set_attribute(std::uint8_t attr) { attribute_ = attr; }
  // Moves the cursor to a cell, counted from 0, clipped to the screen.
  void move_cursor(int cell_x, int cell_y);
  // Clears the text layer and homes the cursor.
  void clear_text();

 private:
  enum class State : std::uint8_t { Text, Lead, Escape, Csi };

  void put_text_byte(std::uint8_t byte);
  void control(std::uint8_t byte);
  void run_csi(std::uint8_t final_byte);
  void place(std::uint16_t code, bool wide);
  // Places the single-cell characters that start bytes, as many as fit in
  // the cursor's row; returns how many.
  std::size_t place_run(std::string_view bytes);
  // Moves the cursor to column next, or holds a wrap at the last column when
  // next is past it; false then.
  bool advance_cursor(int next);
  void next_line();
  void line_feed();
  void scroll_up();
  void release_pending_lead();
  // Overwrites a cell; the other half of a full-width character it cuts is blanked.
  void set_cell(int cell_x, int cell_y, TextCell cell);
  int last_row() const { return screen_.text_lines - 1; }

  Screen& screen_;
  Host& host_;
  KeyBuffer& keyboard_;  // where keys typed during the bell go
  std::uint8_t attribute_ = ATTR_WHITE;
  State state_ = State::Text;
  std::uint8_t lead_ = 0;
  bool wrap_pending_ = false;
  std::array<char, 16> params_{};
  std::size_t param_count_ = 0;
};

}  // namespace pc98
