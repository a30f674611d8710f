// The record's figures, from outside: kuku on a pseudo-terminal of 80 x 25
// (TERM=xterm-256color, LANG=C.UTF-8) with a record of six years' practice
// (large_record.h: 250,000 answers, imported from a CSV file by kuku itself),
// with a fresh record, and with --no-record. Every home is a folder of its
// own under FOLDER, removed at the end: no record of the bench goes near the
// user's.
//   kuku_record_session_bench PATH-TO-KUKU FOLDER
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "glyph/reading.h"
#include "large_record.h"
#include "pty_run.h"
#include "record/csv.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using bench::Clock;
using bench::Command;

constexpr int STARTS = 30;   // of each kind, alternating
constexpr int ANSWERS = 50;  // in each drill, alternating
constexpr int RECORD_SCREENS = 10;
constexpr int FIRST_ANSWERS = 7;  // drills of each kind, for the first answer alone
constexpr int CSV_RUNS = 5;
// Longer than anything here should take: what has not come by then never will.
constexpr auto GIVE_UP = 10s;
// How long a quick pupil takes to read the first question and type its
// answer: the record is opened beside the drill meanwhile.
constexpr auto PUPIL_READS = 1s;  // "typed as a quick pupil types it"

double ms_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// What xterm would show of kuku's bytes, as far as reading the drill needs:
// text at the cursor, the cursor moved (CUP), the screen or a line cleared.
// Colours and modes are passed over.
class ScreenModel {
 public:
  static constexpr int COLUMNS = 80, ROWS = 25;

  // Bytes as they came; a sequence cut off at the end waits for the rest.
  void feed(std::string_view bytes) {
    pending_ += bytes;
    std::size_t i = 0;
    while (i < pending_.size()) {
      const std::size_t used = take(std::string_view(pending_).substr(i));
      if (used == 0) break;
      i += used;
    }
    pending_.erase(0, i);
  }

  // A cell's character (column and row from 1); empty on the right half of
  // a wide one.
  const std::string& at(int column, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * COLUMNS + column - 1)];
  }
  std::string text(int column, int row, int cells) const {
    std::string out;
    for (int c = column; c < column + cells && c <= COLUMNS; ++c) out += at(c, row);
    return out;
  }
  bool contains(std::string_view s) const {
    for (int row = 1; row <= ROWS; ++row) {
      if (text(1, row, COLUMNS).find(s) != std::string::npos) return true;
    }
    return false;
  }
  // For the glyph readers: the cell's byte, or DEL for anything but ASCII.
  auto cells() const {
    return [this](int column, int row) {
      const std::string& ch = at(column, row);
      return ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 0x80 ? ch[0] : '\x7f';
    };
  }

 private:
  static bool wide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6);
  }

  std::string& cell(int row, int column) { return cells_[static_cast<std::size_t>(row * COLUMNS + column)]; }

  void clear(int from_row, int from_column, int to_row, int to_column) {
    for (int i = from_row * COLUMNS + from_column; i < to_row * COLUMNS + to_column; ++i) {
      cells_[static_cast<std::size_t>(i)] = " ";
    }
  }

  void control(std::string_view parameters, char final_byte) {
    std::vector<int> n;
    int value = 0;
    bool any = false;
    for (const char c : parameters) {
      if (c >= '0' && c <= '9') {
        value = value * 10 + (c - '0');
        any = true;
      } else if (c == ';') {
        n.push_back(any ? value : 0);
        value = 0;
        any = false;
      }
    }
    n.push_back(any ? value : 0);
    switch (final_byte) {
      case 'H':
      case 'f':
        row_ = std::clamp((n.size() > 0 && n[0] > 0 ? n[0] : 1) - 1, 0, ROWS - 1);
        column_ = std::clamp((n.size() > 1 && n[1] > 0 ? n[1] : 1) - 1, 0, COLUMNS - 1);
        break;
      case 'J':
        if (n[0] == 0) clear(row_, column_, ROWS, 0);
        if (n[0] >= 2) clear(0, 0, ROWS, 0);
        break;
      case 'K':
        if (n[0] == 0) clear(row_, column_, row_ + 1, 0);
        break;
      default:
        break;
    }
  }

  // Takes one character or sequence off the front of `s`: how many bytes
  // it was, 0 if it is not all there yet.
  std::size_t take(std::string_view s) {
    const auto byte = static_cast<unsigned char>(s[0]);
    if (byte == 0x1B) {
      if (s.size() < 2) return 0;
      if (s[1] == '[') {
        for (std::size_t i = 2; i < s.size(); ++i) {
          if (s[i] >= 0x40 && s[i] <= 0x7E) {
            control(s.substr(2, i - 2), s[i]);
            return i + 1;
          }
        }
        return 0;
      }
      if (s[1] == '(' || s[1] == ')') return s.size() < 3 ? 0 : 3;
      return 2;
    }
    if (byte == '\r') column_ = 0;
    if (byte == '\n') row_ = std::min(row_ + 1, ROWS - 1);
    if (byte < 0x20 || byte == 0x7F) return 1;
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    if (s.size() < length) return 0;
    char32_t c = length == 1 ? byte : byte & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    const int width = wide(c) ? 2 : 1;
    if (column_ + width > COLUMNS) {
      column_ = 0;
      row_ = std::min(row_ + 1, ROWS - 1);
    }
    cell(row_, column_) = std::string(s.substr(0, length));
    if (width == 2) cell(row_, column_ + 1).clear();
    column_ += width;
    return length;
  }

  std::vector<std::string> cells_ = std::vector<std::string>(COLUMNS * ROWS, " ");
  int row_ = 0, column_ = 0;
  std::string pending_;
};

// The digits as the answer field echoes them, full-width.
std::string full_width(const std::string& digits) {
  std::string out;
  for (const char d : digits) out += {'\xEF', '\xBC', static_cast<char>(0x90 + (d - '0'))};
  return out;
}

// One kuku drilling on its pseudo-terminal, answered by what its screen shows.
class Drill {
 public:
  Drill(const char* label, const Command& c) : label_(label), child_(bench::start_on_pty(c)) {}
  ~Drill() {
    if (child_.fd >= 0) bench::hang_up(child_);
  }
  Drill(const Drill&) = delete;
  Drill& operator=(const Drill&) = delete;

  const char* label() const { return label_; }

  // Answers the question on the screen rightly: the milliseconds from
  // Enter written to the read that brought the frame showing the new
  // count; nothing (after a sentence on stderr) if the drill went astray.
  // `reading` is how long after the question shows its answer is typed.
  std::optional<double> answer(Clock::duration reading = {}) {
    std::optional<glyph::Operands> q;
    if (!read_until([&] { return (q = glyph::open_question_in(screen_.cells())).has_value(); })) {
      return fail("no question on the screen");
    }
    if (reading > Clock::duration{} && !read_for(reading)) return fail("the drill ended while the question was read");
    const std::string digits = std::to_string(q->left * q->right);
    const std::string echo = full_width(digits);
    if (!type(digits) || !read_until([&] { return screen_.text(70, 23, 4).rfind(echo, 0) == 0; })) {
      return fail("the answer was not echoed");
    }
    const std::string count = "せいかい数：" + std::to_string(++right_);
    const Clock::time_point enter = Clock::now();
    if (!type("\r")) return fail("Enter could not be typed");
    const auto shown = read_until([&] { return screen_.text(1, 22, 20).rfind(count, 0) == 0; });
    if (!shown) return fail("the right answer was not counted");
    if (!type(" ")) return fail("the key that moves on could not be typed");
    return ms_between(enter, *shown);
  }

 private:
  std::optional<double> fail(const char* what) const {
    std::fprintf(stderr, "kuku (%s): %s\n", label_, what);
    return std::nullopt;
  }

  bool type(const std::string& keys) const {
    return write(child_.fd, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
  }

  // Reads what kuku writes for `d`; false where it ended meanwhile.
  bool read_for(Clock::duration d) {
    const Clock::time_point until = Clock::now() + d;
    char buffer[65536];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return true;
      pollfd p{child_.fd, POLLIN, 0};
      const int ready = poll(&p, 1, static_cast<int>(left));
      if (ready < 0) return false;
      if (ready == 0) continue;
      const ssize_t n = read(child_.fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }

  // Reads what kuku writes until `seen` holds of the screen: when the read
  // that made it hold returned.
  std::optional<Clock::time_point> read_until(const std::function<bool()>& seen) {
    if (seen()) return Clock::now();
    const Clock::time_point until = Clock::now() + GIVE_UP;
    char buffer[65536];
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      pollfd p{child_.fd, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) return std::nullopt;
      const ssize_t n = read(child_.fd, buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;
      const Clock::time_point now = Clock::now();
      screen_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
      if (seen()) return now;
    }
  }

  const char* label_;
  bench::PtyChild child_;
  ScreenModel screen_;
  int right_ = 0;
};

// A home of its own for kuku, HOME and XDG_DATA_HOME both, and where its
// record is kept.
struct Home {
  fs::path folder;
  fs::path data() const { return folder / ".local" / "share"; }
  fs::path record() const { return data() / "kuku" / "record.sqlite3"; }
  Command kuku(const char* program, std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), program);
    return {arguments, {{"HOME", folder.string()}, {"XDG_DATA_HOME", data().string()}}};
  }
};

// The bench's folder, removed however the bench ends.
struct Scratch {
  fs::path folder;
  ~Scratch() {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }
};

// A command run to its end, its output to `out`: milliseconds from the fork
// to its end, negative unless it succeeded.
double run_to_end(const Command& c, const char* out) {
  const Clock::time_point start = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const int fd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(127);
    bench::exec_command(c);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  const Clock::time_point end = Clock::now();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms_between(start, end) : -1;
}

// "the median ms (the least-the most, of n)".
std::string spread(const std::vector<double>& ms) {
  char text[96];
  std::snprintf(text, sizeof text, "%.1f ms (%.1f-%.1f, median of %zu)", bench::median(ms),
                *std::min_element(ms.begin(), ms.end()), *std::max_element(ms.begin(), ms.end()), ms.size());
  return text;
}

std::uintmax_t size_or_zero(const fs::path& p) {
  std::error_code none;
  const std::uintmax_t size = fs::file_size(p, none);
  return none ? 0 : size;
}

// The record file's size and its log's, as kuku left them.
void print_record_size(const char* when, const Home& home) {
  fs::path wal = home.record();
  wal += "-wal";
  const std::uintmax_t file = size_or_zero(home.record()), log = size_or_zero(wal);
  std::printf("record file %s: %ju bytes (%.1f MB) and %ju bytes of -wal, %.1f MB in all (goal 25 MB)\n", when, file,
              static_cast<double>(file) / 1e6, log, static_cast<double>(file + log) / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kuku_record_session_bench PATH-TO-KUKU FOLDER\n");
    return 2;
  }
  const char* kuku = argv[1];
  // Absolute, as kuku takes HOME and XDG_DATA_HOME only when they are:
  // else it would keep the record in the user's own home.
  std::error_code error;
  const fs::path folder = fs::absolute(argv[2], error);
  fs::create_directories(folder, error);
  std::string name = (folder / "record-session-XXXXXX").string();
  Scratch scratch;
  if (error || mkdtemp(name.data()) == nullptr) {
    std::fprintf(stderr, "no folder for the bench in %s\n", argv[2]);
    return 1;
  }
  scratch.folder = name;
  const Home large{scratch.folder / "large"}, fresh{scratch.folder / "fresh"}, none{scratch.folder / "none"};
  for (const Home* h : {&large, &fresh, &none}) fs::create_directories(h->folder);

  // The large record, made as a pupil moving their record here would.
  const fs::path csv = scratch.folder / "large.csv";
  {
    const std::string text = record::csv_of(bench::large_record().answers);
    std::ofstream(csv, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const double import_ms = run_to_end(large.kuku(kuku, {"--record", "--import", csv.string()}), "/dev/null");
  if (import_ms < 0) {
    std::fprintf(stderr, "kuku --record --import %s failed\n", csv.c_str());
    return 1;
  }
  std::printf("250,000 answers imported (kuku --record --import, %ju bytes of CSV): %.2f s\n", size_or_zero(csv),
              import_ms / 1000);
  print_record_size("after the import", large);

  std::vector<double> screen_ms;
  for (int run = 0; run < RECORD_SCREENS; ++run) {
    const bench::FirstWait w = bench::time_to_first_wait(large.kuku(kuku, {"--record", "--terminal"}));
    ScreenModel shown;
    shown.feed(w.shown);
    if (w.ms < 0 || !shown.contains("250000")) {
      std::fprintf(stderr, "kuku --record showed no record of 250000 answers\n");
      return 1;
    }
    screen_ms.push_back(w.ms);
  }
  std::printf("kuku --record, start to the first complete frame (goal 100 ms): %s\n", spread(screen_ms).c_str());

  std::vector<double> csv_ms;
  for (int run = 0; run < CSV_RUNS; ++run) {
    csv_ms.push_back(run_to_end(large.kuku(kuku, {"--record", "--csv"}), "/dev/null"));
    if (csv_ms.back() < 0) {
      std::fprintf(stderr, "kuku --record --csv failed\n");
      return 1;
    }
  }
  std::printf("kuku --record --csv > /dev/null (goal 1000 ms): %s\n", spread(csv_ms).c_str());

  // kuku with each record, and without: the record is opened beside the
  // drill, so neither record may hold the first frame back. The
  // fresh record is gone again before each start.
  struct Kind {
    const char* label;
    Command command;
    const Home* emptied;
    std::vector<double> start_ms, enter_ms;
  };
  std::vector<Kind> kinds = {{"--no-record", none.kuku(kuku, {"--terminal", "--no-record"}), nullptr, {}, {}},
                             {"the record of 250,000 answers", large.kuku(kuku, {"--terminal"}), nullptr, {}, {}},
                             {"a fresh record", fresh.kuku(kuku, {"--terminal"}), &fresh, {}, {}}};
  // Each kind in turn (by its place in kinds), the first one in a round a
  // different one each round.
  const auto in_turn = [&kinds](int round, const std::function<bool(std::size_t)>& run) {
    for (std::size_t turn = 0; turn < kinds.size(); ++turn) {
      if (!run((turn + static_cast<std::size_t>(round)) % kinds.size())) return false;
    }
    return true;
  };
  for (int round = 0; round < STARTS; ++round) {
    const bool started = in_turn(round, [&](std::size_t i) {
      Kind& k = kinds[i];
      if (k.emptied != nullptr) fs::remove_all(k.emptied->data(), error);
      k.start_ms.push_back(bench::time_to_first_wait(k.command).ms);
      if (k.start_ms.back() >= 0) return true;
      std::fprintf(stderr, "kuku with %s showed nothing\n", k.label);
      return false;
    });
    if (!started) return 1;
  }
  std::printf("start to the first complete frame (goal: none later than --no-record; medians of %d, alternating):",
              STARTS);
  for (const Kind& k : kinds) std::printf(" %s %.2f ms;", k.label, bench::median(k.start_ms));
  std::printf("\n");

  // An answer's write: from Enter to the frame that shows the count, in
  // drills played side by side, an answer in each in turn.
  {
    for (Kind& k : kinds) {
      if (k.emptied != nullptr) fs::remove_all(k.emptied->data(), error);
    }
    std::vector<std::unique_ptr<Drill>> drills;
    for (Kind& k : kinds) drills.push_back(std::make_unique<Drill>(k.label, k.command));
    for (int round = 0; round < ANSWERS; ++round) {
      const bool answered = in_turn(round, [&](std::size_t i) {
        const std::optional<double> ms = drills[i]->answer(round == 0 ? PUPIL_READS : Clock::duration{});
        if (ms) kinds[i].enter_ms.push_back(*ms);
        return ms.has_value();
      });
      if (!answered) return 1;
    }
  }
  const double without = bench::median(kinds[0].enter_ms);
  std::printf("Enter to the frame that shows the count (medians of %d answers, alternating): %s %.3f ms;", ANSWERS,
              kinds[0].label, without);
  for (std::size_t k = 1; k < kinds.size(); ++k) {
    const double with = bench::median(kinds[k].enter_ms);
    std::printf(" with %s %.3f ms, %.3f ms more (goal 1 ms);", kinds[k].label, with, with - without);
  }
  std::printf("\n");
  // The first answer of a drill of its own, typed as a quick pupil types it
  // and as soon as the question shows: that one waits for what is left of
  // the opening.
  for (const auto& [reading, how] : {std::pair<Clock::duration, const char*>{PUPIL_READS, "typed as a quick pupil types it"},
                                     std::pair{Clock::duration{}, "typed at once"}}) {
    for (std::size_t k = 0; k < kinds.size(); ++k) {
      std::vector<double> first;
      for (int run = 0; run < FIRST_ANSWERS; ++run) {
        if (kinds[k].emptied != nullptr) fs::remove_all(kinds[k].emptied->data(), error);
        Drill drill(kinds[k].label, kinds[k].command);
        const std::optional<double> ms = drill.answer(reading);
        if (!ms) return 1;
        first.push_back(*ms);
      }
      std::printf("the first answer %s, %s: %s\n", how, kinds[k].label, spread(first).c_str());
    }
  }
  print_record_size("after the drills", large);

  if (fs::exists(none.data())) {
    std::fprintf(stderr, "kuku --no-record kept something in %s\n", none.data().c_str());
    return 1;
  }
  return 0;
}
