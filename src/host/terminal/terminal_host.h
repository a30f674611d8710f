// The machine's keys, bell and screen in a terminal. The screen is
// presented at each key wait and each bell, and then only the cells that
// changed are sent, the bell with them, in one write.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "host/terminal/cell_picture.h"
#include "host/terminal/frame_output.h"
#include "host/terminal/input_decoder.h"
#include "host/terminal/terminal_session.h"
#include "pc98/host.h"

namespace host::terminal {

class TerminalHost : public pc98::Host {
 public:
  explicit TerminalHost(Session& session);

  void wait_key(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void bell(const pc98::Screen& screen, pc98::KeyBuffer& keyboard) override;
  void take_typed_keys(pc98::KeyBuffer& keyboard) override;
  void show_now(const pc98::Screen& screen) override { present(screen, false); }
  void program_ended(const pc98::Screen& screen) override;
  std::uint64_t monotonic_ns() override;
  pc98::TimeOfDay local_time() override;

 private:
  using Clock = std::chrono::steady_clock;

  void present(const pc98::Screen& screen, bool ring);
  // The size message shows instead of the drill; keys and bells then do nothing.
  bool too_small() const;
  // Builds the frame of the screen showing; FrameOutput::send() puts it out.
  void draw_frame();
  void show_size_message();
  void read_size();
  // Draws everything again, at the terminal's size now: after a resize, or
  // when the terminal comes back from the shell.
  void repaint();
  void suspend();
  // Waits for key bytes and signals until a key is in `keyboard` or the
  // deadline passes; a break or the terminal's end leaves by pc98::ProgramBreak.
  void take_input_until(std::optional<Clock::time_point> deadline, pc98::KeyBuffer& keyboard);
  void read_keys(pc98::KeyBuffer& keyboard);
  void take(const std::vector<Input>& inputs, pc98::KeyBuffer& keyboard);

  Session& session_;
  FrameOutput output_;
  ColourDepth colour_depth_;
  int rows_ = 0, columns_ = 0;
  const pc98::Screen* showing_ = nullptr;  // the screen of the call in progress
  CellFrame frame_{};
  CellFrame drawn_{};
  bool drawn_valid_ = false;  // drawn_ is what the terminal shows
  InputDecoder decoder_;
  std::optional<Clock::time_point> escape_deadline_;  // when held bytes count as typed
};

}  // namespace host::terminal
