#include "host/window/beeper.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "host/window/quiet_stderr.h"

namespace host::window {

namespace {

using namespace std::chrono_literals;

// How long the end waits for the device to close: a sound server that
// answers closes it within a period or two.
constexpr auto CLOSE_WAIT = 200ms;
// How often the audio thread looks whether a queued bell has been played.
constexpr auto PLAYED_POLL = 5ms;

std::atomic<bool> audio_left_behind{false};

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

SDL_AudioDeviceID open_device() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = BELL_SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(device, 0);
  return device;
}

void close_device(SDL_AudioDeviceID device) {
  // The audio subsystem goes too: its device-watching thread wakes as well.
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

// What the drill and the audio thread tell each other, under `m`. Bells are
// numbered from 1 as they are asked for.
struct Beeper::Audio {
  std::mutex m;
  std::condition_variable wake;   // word for the audio thread
  std::condition_variable ended;  // the audio thread is done
  // From the drill.
  std::uint64_t asked = 0;      // the bell asked for last
  std::uint64_t cancelled = 0;  // bells up to this one are no longer wanted
  bool drop = false, close = false, quit = false;
  // From the audio thread.
  std::uint64_t played = 0;  // the last bell handed to the sound card, or rung silently
  bool stalled = false;      // set by the drill at a drop, cleared when a bell plays out
  bool done = false;

  void run();
};

void Beeper::Audio::run() {
  const std::vector<std::int16_t> samples = bell_samples();
  SDL_AudioDeviceID device = 0;
  // Asked once: a machine without sound should not pay the probe at every bell.
  bool no_device = false;
  std::uint64_t taken = 0;   // the last bell this thread has seen asked for
  std::uint64_t queued = 0;  // the bell in SDL's queue, 0 for none
  std::unique_lock lock(m);
  for (;;) {
    const auto has_word = [&] { return quit || drop || close || asked != taken; };
    if (queued != 0) {
      wake.wait_for(lock, PLAYED_POLL, has_word);
    } else {
      wake.wait(lock, has_word);
    }
    if (quit) break;
    const bool drop_now = std::exchange(drop, false), close_now = std::exchange(close, false);
    const std::uint64_t bell = asked > std::max(taken, cancelled) ? asked : 0;
    taken = asked;
    lock.unlock();

    // What is left of an earlier bell goes at a drop, a close and a new bell.
    if (device != 0 && (drop_now || close_now || bell != 0)) {
      SDL_ClearQueuedAudio(device);
      queued = 0;
    }
    if (close_now && device != 0) {
      close_device(device);
      device = 0;
    }
    if (bell != 0 && device == 0 && !no_device) {
      device = open_device();
      no_device = device == 0;
    }
    if (bell != 0 && device != 0) {
      SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof samples[0]));
      queued = bell;
    }
    std::uint64_t played_out = 0;
    if (queued != 0 && SDL_GetQueuedAudioSize(device) == 0) played_out = std::exchange(queued, 0);

    lock.lock();
    if (bell != 0 && device == 0) played = bell;
    if (played_out != 0) {
      played = played_out;
      stalled = false;
    }
  }
  lock.unlock();
  if (device != 0) close_device(device);
  lock.lock();
  done = true;
  ended.notify_all();
}

Beeper::Beeper(bool mute) {
  if (!mute) audio_ = std::make_shared<Audio>();
}

Beeper::~Beeper() {
  if (!thread_.joinable()) return;
  bool done = false;
  {
    std::unique_lock lock(audio_->m);
    audio_->quit = true;
    audio_->wake.notify_one();
    done = audio_->ended.wait_for(lock, CLOSE_WAIT, [this] { return audio_->done; });
  }
  if (done) {
    thread_.join();
  } else {
    thread_.detach();
    audio_left_behind = true;
  }
}

void Beeper::start() {
  if (!audio_) return;
  in_use_ = true;
  if (!thread_.joinable()) thread_ = std::thread([audio = audio_] { audio->run(); });
  const std::lock_guard lock(audio_->m);
  ++audio_->asked;
  audio_->close = false;
  audio_->wake.notify_one();
}

void Beeper::drop() {
  if (!audio_) return;
  const std::lock_guard lock(audio_->m);
  audio_->drop = true;
  audio_->cancelled = audio_->asked;
  audio_->stalled = true;
  audio_->wake.notify_one();
}

void Beeper::close() {
  in_use_ = false;
  if (!audio_) return;
  const std::lock_guard lock(audio_->m);
  audio_->close = true;
  audio_->cancelled = audio_->asked;
  audio_->wake.notify_one();
}

bool Beeper::drained() const {
  if (!audio_) return true;
  const std::lock_guard lock(audio_->m);
  return audio_->stalled || audio_->played >= audio_->asked;
}

bool Beeper::left_audio_behind() { return audio_left_behind; }

}  // namespace host::window
