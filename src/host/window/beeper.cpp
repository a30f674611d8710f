#include "host/window/beeper.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

namespace host::window {

namespace {

// Sound libraries (ALSA in particular) print to stderr when they find no
// card; a missing sound card is no news to the pupil's terminal.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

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

Beeper::Beeper(bool mute) {
  if (mute) return;
  QuietStderr quiet;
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
  samples_ = bell_samples();
  SDL_PauseAudioDevice(device_, 0);
}

Beeper::~Beeper() {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void Beeper::start() {
  if (device_ == 0) return;
  SDL_QueueAudio(device_, samples_.data(), static_cast<Uint32>(samples_.size() * sizeof samples_[0]));
}

void Beeper::drop() {
  if (device_ != 0) SDL_ClearQueuedAudio(device_);
}

bool Beeper::drained() const { return device_ == 0 || SDL_GetQueuedAudioSize(device_) == 0; }

}  // namespace host::window
