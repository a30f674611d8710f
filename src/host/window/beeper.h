// The console bell: a square wave of about 2 kHz for a fifth of a second, then
// 50 ms of silence so that two bells in a row are heard as two. The audio
// device is opened at a bell and closed when the bells are over: an open
// device wakes the process every period to play silence, even paused.
// Without a device the bell is silent but lasts as long, since the
// wrong-answer flash is timed by it.
//
// Every call into SDL's audio is made on a thread of the Beeper's own: a
// sound server that stops answering blocks SDL's open and close (the close
// joins SDL's audio thread), and must cost the drill its beeps, never a key,
// a signal or the end. The calls below only leave word for that thread.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "pc98/host.h"

namespace host::window {

inline constexpr int BELL_SAMPLE_RATE = 48000;  // mono, signed 16-bit
using pc98::BELL_FREQUENCY;

class Beeper {
 public:
  explicit Beeper(bool mute);
  // Waits a moment for the device to close; a stalled one is left behind.
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  // Starts one bell, opening the device first if it is closed. What an
  // earlier bell left unplayed is dropped.
  void start();
  // Closes the device until the next bell.
  void close();
  // True from a bell until close(): the device is open, or being opened on
  // the Beeper's thread, and is to be closed when the bells are over.
  bool in_use() const { return in_use_; }
  // True once the bell started last has been handed to the sound card, or
  // while the device is known to be stalled (a bell was dropped and none
  // has played since), so that no later bell waits for it again.
  bool drained() const;
  // Drops what has not been played; the device counts as stalled.
  void drop();

  // True once a Beeper has ended with its device still busy: SDL's audio is
  // then in use on a thread left behind, and quitting SDL would wait for it.
  static bool left_audio_behind();

 private:
  struct Audio;
  bool in_use_ = false;
  std::shared_ptr<Audio> audio_;  // shared with the thread, which may outlive the Beeper; none when muted
  std::thread thread_;            // started at the first bell
};

}  // namespace host::window
