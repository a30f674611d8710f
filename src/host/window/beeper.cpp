#include "host/window/beeper.h"

#include <SDL.h>

#include "host/window/quiet_stderr.h"

namespace host::window {

namespace {

std::vector<std::int16_t> bell_samples() {
  constexpr int amplitude = 8000;
  constexpr int half_period = BELL_SAMPLE_RATE / BELL_FREQUENCY / 2;
  constexpr int tone = BELL_SAMPLE_RATE * pc98::BELL_TONE_MS / 1000;
  constexpr int gap = BELL_SAMPLE_RATE * pc98::BELL_GAP_MS / 1000;
  std::vector<std::int16_t> s(static_cast<std::size_t>(tone + gap), 0);
  for (int i = 0; i < tone; ++i) {
    s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>((i / half_period) % 2 ? -amplitude : amplitude);
  }
  return s;
}

}  // namespace

Beeper::Beeper(bool mute) : mute_(mute), samples_(bell_samples()) {}

Beeper::~Beeper() { close(); }

void Beeper::start() {
  if (device_ == 0 && !mute_ && !no_device_) {
    QuietStderr quiet;
    // Asked once: a machine without sound should not pay the probe at every bell.
    no_device_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = BELL_SAMPLE_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    no_device_ = false;
    SDL_PauseAudioDevice(device_, 0);
  }
  if (device_ == 0) return;
  SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof samples_[0]));
}

void Beeper::drop() {
  if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

void Beeper::close() {
  if (device_ == 0) return;
  // The audio subsystem goes too: its device-watching thread wakes as well.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
}

bool Beeper::drained() const { return device_ == 0 || SDL_GetQueuedAudioSize(device_) == 0; }

}  // namespace host::window
