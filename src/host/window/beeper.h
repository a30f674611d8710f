// The console bell: a square wave of about 2 kHz for a fifth of a second, then
// 50 ms of silence so that two bells in a row are heard as two. The audio
// device is opened at a bell and closed when the bells are over: an open
// device wakes the process every period to play silence, even paused.
// Without a device the bell is silent but lasts as long, since the
// wrong-answer flash is timed by it.
#pragma once

#include <SDL_audio.h>

#include <cstdint>
#include <vector>

#include "pc98/host.h"

namespace host::window {

inline constexpr int BELL_SAMPLE_RATE = 48000;  // mono, signed 16-bit
inline constexpr int BELL_FREQUENCY = 2000;

class Beeper {
 public:
  explicit Beeper(bool mute);
  ~Beeper();
  Beeper(const Beeper&) = delete;
  Beeper& operator=(const Beeper&) = delete;

  // Starts one bell, opening the device first if it is closed.
  void start();
  // Closes the device until the next bell.
  void close();
  bool open() const { return device_ != 0; }
  // True once the bell started last has been handed to the sound card.
  bool drained() const;
  // Drops what has not been played.
  void drop();

 private:
  bool mute_;
  bool no_device_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::vector<std::int16_t> samples_;
};

}  // namespace host::window
