// What a front end gives the virtual machine: its keys, its bell and its
// clocks. The keys go into the machine's own keyboard buffer, which the host
// is handed; the machine reads them from there. The machine calls the host
// only where the real one would block (waiting for a key, sounding the bell);
// the host presents the screen it is handed inside those calls, so it needs no
// thread of its own: a host waits for its next input or for the bell's end
// however its platform lets it (a poll on the terminal, the window's event
// queue with a timeout). A host that cannot block at all (a browser page's
// main thread) suspends the whole program inside wait_key and bell and resumes
// it on the next key or when the beep has sounded.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "pc98/keyboard.h"
#include "pc98/screen.h"

namespace pc98 {

// The console bell: a beep of a fifth of a second, then a short silence that
// keeps two bells two and lets the black flash of a wrong answer be seen.
// The terminal's, the window's and the page's bells last this long, sound or
// none (the scripted host's takes no time, its clock being the test's), and
// every beep is of this pitch (the page's build writes it into page.js).
inline constexpr int BELL_TONE_MS = 200;
inline constexpr int BELL_GAP_MS = 50;
inline constexpr int BELL_FREQUENCY = 2000;

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Presents the screen, puts the keys typed so far into `keyboard`, and
  // blocks until it holds one.
  virtual void wait_key(const Screen& screen, KeyBuffer& keyboard) = 0;
  // Presents the screen, then sounds the bell once; returns when it has
  // sounded. Keys typed meanwhile go into `keyboard`.
  virtual void bell(const Screen& screen, KeyBuffer& keyboard) = 0;
  // Presents the screen now, outside a wait: before the program does
  // something that takes a while, so that it is seen first. A host that
  // shows the screen only in its waits leaves it to the next one.
  virtual void show_now(const Screen& screen) { static_cast<void>(screen); }
  // Puts the keys typed so far into `keyboard` without waiting, just before
  // the machine drops them, so that a break among them still counts.
  virtual void take_typed_keys(KeyBuffer& keyboard) { static_cast<void>(keyboard); }
  // The program has returned: `screen` is what it leaves, for a display that
  // keeps showing it afterwards.
  virtual void program_ended(const Screen& screen) { static_cast<void>(screen); }
  // Monotonic time in nanoseconds from an arbitrary start.
  virtual std::uint64_t monotonic_ns() = 0;
  virtual TimeOfDay local_time() = 0;
};

// What ended a run at once: the break key (Ctrl-C), a signal from outside
// (SIGTERM, SIGHUP, an INT sent by kill), or the terminal or window gone.
enum class BreakCause : std::uint8_t { BreakKey, Signal, Closed };

// Thrown by a host to end the run at once, as the machine's break key does
// (Ctrl-C, a closed terminal or window). Carries the process exit status and
// its cause, which the exit status alone does not tell (a closed window
// ends as Ctrl-C does, a lost terminal as a hang-up).
class ProgramBreak : public std::runtime_error {
 public:
  ProgramBreak(int status, BreakCause cause, const std::string& why)
      : std::runtime_error(why), status_(status), cause_(cause) {}
  int status() const { return status_; }
  BreakCause cause() const { return cause_; }

 private:
  int status_;
  BreakCause cause_;
};

}  // namespace pc98
