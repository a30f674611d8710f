#include "host/terminal/frame_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/typed_characters.h"

namespace host::terminal {

namespace {

// Characters every terminal shows in exactly one cell, or exactly two; for
// any other (block characters, the replacement sign) some terminals take
// two cells, so what follows it is placed afresh.
bool known_width(char32_t c) {
  return (c >= 0x20 && c < 0x7F) || c == 0xA5 || (c >= 0xFF61 && c <= 0xFF9F) || (c >= 0x3000 && c <= 0x9FFF) ||
         (c >= 0xFF01 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

}  // namespace

FrameOutput::FrameOutput(const TerminalCodes& codes) : codes_(codes) { buffer_.reserve(16384); }

void FrameOutput::clear_screen() {
  // The clear fills with the colours set, so they go first.
  buffer_ += codes_.reset;
  buffer_ += codes_.clear;
  fg_ = bg_ = DEFAULT;
  attributes_ = 0;
  cell_y_ = cell_x_ = UNKNOWN;
}

void FrameOutput::forget() { cell_y_ = cell_x_ = fg_ = bg_ = attributes_ = cursor_shown_ = UNKNOWN; }

void FrameOutput::move(int cell_y, int cell_x) {
  if (cell_y == cell_y_ && cell_x == cell_x_) return;
  buffer_ += expand(codes_.move, cell_y, cell_x);
  cell_y_ = cell_y;
  cell_x_ = cell_x;
}

void FrameOutput::add_colour(const std::string& sequence, std::array<std::string, 256>& cache, int colour) {
  if (codes_.swapped_colours && colour < 8) colour = (colour & 2) | (colour & 1) << 2 | (colour & 4) >> 2;
  if (colour < 0 || colour >= 256) {
    buffer_ += expand(sequence, colour);
    return;
  }
  std::string& s = cache[static_cast<std::size_t>(colour)];
  if (s.empty()) s = expand(sequence, colour);
  buffer_ += s;
}

void FrameOutput::set_attributes(int wanted) {
  if (attributes_ == wanted) return;
  // Reverse video and bold end only with every attribute, the colours too.
  if (attributes_ == UNKNOWN || (attributes_ & ~wanted) != 0) {
    buffer_ += codes_.reset;
    fg_ = bg_ = DEFAULT;
    attributes_ = 0;
  }
  if ((wanted & ~attributes_ & INVERSE) != 0) buffer_ += codes_.inverse;
  if ((wanted & ~attributes_ & BOLD) != 0) buffer_ += codes_.bold;
  attributes_ = wanted;
}

void FrameOutput::set_colours(int fg, int bg) {
  if (codes_.colours == 0) return;
  if (codes_.colours < 16) {  // the bright colours are bold ones
    fg &= 7;
    bg &= 7;
  }
  if (fg != fg_) add_colour(codes_.foreground, fg_cache_, fg);
  if (bg != bg_) add_colour(codes_.background, bg_cache_, bg);
  fg_ = fg;
  bg_ = bg;
}

void FrameOutput::put(int cell_y, int cell_x, const TermCell& cell, int width) {
  move(cell_y, cell_x);
  // A blank shows no foreground, so it keeps whatever bold there is.
  const bool bright = codes_.colours > 0 && codes_.colours < 16 && cell.fg >= 8 && cell.fg < 16;
  const int bold = cell.ch == U' ' && attributes_ != UNKNOWN ? attributes_ & BOLD : bright ? BOLD : 0;
  set_attributes((cell.inverse ? INVERSE : 0) | bold);
  set_colours(cell.fg, cell.bg);
  char32_t ch = cell.ch == 0 ? U' ' : cell.ch;
  if (!append_encoded(buffer_, ch, codes_.encoding)) {
    ch = U'?';
    buffer_.append(static_cast<std::size_t>(width), '?');
  }
  if (known_width(ch)) {
    cell_x_ += width;
  } else {
    cell_y_ = cell_x_ = UNKNOWN;
  }
}

void FrameOutput::put_text(int cell_y, int cell_x, std::string_view text) {
  move(cell_y, cell_x);
  if (fg_ != DEFAULT || bg_ != DEFAULT || attributes_ != 0) buffer_ += codes_.reset;
  fg_ = bg_ = DEFAULT;
  attributes_ = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (!append_encoded(buffer_, next_utf8(text, at), codes_.encoding)) buffer_ += '?';
  }
  cell_y_ = cell_x_ = UNKNOWN;
}

void FrameOutput::place_cursor(bool visible, int cell_y, int cell_x) {
  // A cursor that cannot be hidden waits where it is told, hidden or not.
  if (visible || codes_.hide_cursor.empty()) move(cell_y, cell_x);
  if (cursor_shown_ != static_cast<int>(visible)) buffer_ += visible ? codes_.show_cursor : codes_.hide_cursor;
  cursor_shown_ = visible;
}

void FrameOutput::bell() { buffer_ += codes_.bell; }

void FrameOutput::send(int fd) {
  std::size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = write(fd, buffer_.data() + done, buffer_.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, -1);
    } else if (!(n < 0 && errno == EINTR)) {
      break;  // the terminal has gone; the key wait finds out and ends the drill
    }
  }
  buffer_.clear();
}

}  // namespace host::terminal
