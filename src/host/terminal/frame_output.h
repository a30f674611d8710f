// A frame as the bytes that draw it, built in memory and sent to the
// terminal in one write, so that the terminal never shows half a frame and
// a frame costs one system call. It keeps track of where the terminal's
// cursor stands and which colours are set, and sends a sequence only when
// that changes.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/terminal/cell_picture.h"
#include "host/terminal/terminal_codes.h"

namespace host::terminal {

class FrameOutput {
 public:
  explicit FrameOutput(const TerminalCodes& codes);

  // Bytes that go out ahead of the next frame, as they stand.
  void add(std::string_view bytes) { buffer_ += bytes; }
  void clear_screen();
  // A cell's character at the terminal's cell (cell_y, cell_x), both from 0,
  // `width` cells wide.
  void put(int cell_y, int cell_x, const TermCell& cell, int width);
  // Text in the terminal's own colours; the cursor's place is unknown after it.
  void put_text(int cell_y, int cell_x, std::string_view text);
  void place_cursor(bool visible, int cell_y, int cell_x);
  void bell();
  // The terminal has been used by others meanwhile: nothing about it is known.
  void forget();

  const std::string& bytes() const { return buffer_; }
  // Writes everything built so far in one write() and starts afresh.
  void send(int fd);

 private:
  static constexpr int UNKNOWN = -1;
  static constexpr int DEFAULT = -2;
  static constexpr int INVERSE = 1, BOLD = 2;  // attributes_

  void move(int cell_y, int cell_x);
  void set_attributes(int wanted);
  void set_colours(int fg, int bg);
  void add_colour(const std::string& sequence, std::array<std::string, 256>& cache, int colour);

  const TerminalCodes& codes_;
  std::string buffer_;
  int cell_y_ = UNKNOWN, cell_x_ = UNKNOWN;  // where the terminal's cursor stands
  int fg_ = UNKNOWN, bg_ = UNKNOWN;
  int attributes_ = 0;  // plain to start with; the first frame clears the screen anyway
  int cursor_shown_ = UNKNOWN;
  std::array<std::string, 256> fg_cache_, bg_cache_;  // the sequences of the colours used so far
};

}  // namespace host::terminal
