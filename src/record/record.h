// What is kept of the drills played on this machine: each answer as it was
// judged, and each drill (a session) from its start to its end. Plain values,
// with no storage in them: the stores beside this room keep them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace record {

// A moment as the pupil's clock showed it: milliseconds since 1970 (UTC),
// and the offset of local time from UTC then, in minutes.
struct Moment {
  std::int64_t unix_ms = 0;
  std::int16_t utc_offset_minutes = 0;
  friend bool operator==(const Moment&, const Moment&) = default;
};

enum class FrontEnd : std::uint8_t { Terminal, Window, Page };

// "terminal", "window", "page": the names the record's files use.
std::string_view name_of(FrontEnd f);
std::optional<FrontEnd> front_end_named(std::string_view name);

// How a drill ended.
enum class Ending : std::uint8_t {
  Unfinished,  // still running, or stopped with no word (kill -9, power lost)
  Confirmed,   // Y at the prompt
  Interrupted, // Ctrl-C
  Signal,      // SIGTERM, SIGHUP
  Closed,      // the terminal or the window closed
  PageClosed,  // the page closed or left
};

std::string_view name_of(Ending e);
std::optional<Ending> ending_named(std::string_view name);

inline constexpr int FACTORS = 10;  // 0 to 9 on each side

struct Answer {
  Moment answered_at;
  std::uint8_t left = 0, right = 0;  // the question is left x right
  std::uint16_t answer = 0;          // the number typed, 0 to 99
  bool correct = false;
  std::uint32_t ms = 0;  // from the question being shown (or shown again) to Enter
  Moment session_started;
  FrontEnd front_end = FrontEnd::Terminal;
  friend bool operator==(const Answer&, const Answer&) = default;
};

struct Session {
  Moment started;
  std::optional<Moment> ended;
  FrontEnd front_end = FrontEnd::Terminal;
  Ending ending = Ending::Unfinished;
  std::uint16_t correct = 0, wrong = 0;
  // The score shown, or the one the drill would have shown had it ended with Y.
  std::uint16_t score = 0;
  friend bool operator==(const Session&, const Session&) = default;
};

}  // namespace record
