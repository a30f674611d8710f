// The real binary in a window on a headless X server (Xvfb, with or without
// a window manager, on several keyboard layouts): keys typed with xdotool,
// the window's pixels read back from the server, the bells taken from SDL's
// disk audio driver.
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "drill/drill.h"
#include "drill/score.h"
#include "glyph/font.h"
#include "glyph/painter.h"
#include "host/window/beeper.h"
#include "record/screen.h"
#include "record_sqlite/sqlite_store.h"
#include "support/child_process.h"
#include "support/glyph_reading.h"
#include "support/process.h"
#include "tmux_pane.h"
#include "view/scaler.h"
#if KUKU_TOOL_PICTURES
#include "tools/drill_frame.h"
#endif

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int SCALE = 2;
constexpr std::uint32_t BLACK = 0x000000, BLUE = 0x0000FF, RED = 0xFF0000, YELLOW = 0xFFFF00, WHITE = 0xFFFFFF;

using test::Child;
using test::output_of;

// An XWD window dump, the pixels as 0xRRGGBB.
struct Shot {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // A machine pixel: the window shows it as a square of its scale.
  std::uint32_t machine(int x, int y) const { return at(x * (width / 640), y * (height / 400)); }
};

// The X error a request of the tests' own met last (0 for none): a window
// that goes while it is read must fail that one read, not end the test
// program as Xlib's own handler would.
int x_error = 0;
int note_x_error(Display*, XErrorEvent* e) {
  x_error = e->error_code;
  return 0;
}

// The window's pixels as the server holds them, read from that window alone:
// no other client's windows come into it.
std::optional<Shot> capture(Display* d, Window w) {
  x_error = 0;
  XWindowAttributes a{};
  if (XGetWindowAttributes(d, w, &a) == 0 || a.map_state != IsViewable) return std::nullopt;
  XImage* image = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
  XSync(d, False);
  if (image == nullptr || x_error != 0) {
    if (image != nullptr) XDestroyImage(image);
    return std::nullopt;
  }
  auto channel = [](unsigned long v, unsigned long mask) {
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      ++shift;
    }
    return static_cast<std::uint32_t>((v >> shift) & 0xFF);
  };
  Shot s;
  s.width = image->width;
  s.height = image->height;
  s.pixels.reserve(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      const unsigned long v = XGetPixel(image, x, y);
      s.pixels.push_back(channel(v, image->red_mask) << 16 | channel(v, image->green_mask) << 8 |
                         channel(v, image->blue_mask));
    }
  }
  XDestroyImage(image);
  return s;
}

// True when the text cell (column and row from 1) shows a "#" stroke in
// `colour`: Shinonome's "#" has its upper bar across pixels 1-7 of row 4.
bool hash_in(const Shot& s, int column, int row, std::uint32_t colour) {
  return s.machine((column - 1) * 8 + 3, (row - 1) * 16 + 4) == colour &&
         s.machine((column - 1) * 8 + 0, (row - 1) * 16 + 4) != colour;
}

// The window's text cells as the glyph readers see them: "#" where a cell
// shows a "#" stroke in `colour`, a blank elsewhere.
auto cells(const Shot& s, std::uint32_t colour) {
  return [&s, colour](int column, int row) { return hash_in(s, column, row, colour) ? '#' : ' '; };
}

// The big digit in the slot at `column`, read off the "#" strokes in `colour`.
std::optional<int> digit_at(const Shot& s, int column, std::uint32_t colour) {
  return test::digit_in(cells(s, colour), column);
}

using Question = test::Pair;
std::optional<Question> question_in(const Shot& s, std::uint32_t colour) { return test::question_in(cells(s, colour)); }

// Keypad digits as typed with NumLock off (KP_5 would turn NumLock on).
const char* const PAD_KEYS[10] = {"KP_Insert", "KP_End",   "KP_Down", "KP_Next", "KP_Left",
                                  "KP_Begin",  "KP_Right", "KP_Home", "KP_Up",   "KP_Prior"};

class WindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder: a parameterised test's name has a "/" in it.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = fs::temp_directory_path() / ("kuku-e2e-" + std::to_string(getpid()) + "-" + name);
    fs::create_directories(dir_);
  }
  // An X server of `geometry` (kept across its clients' ends, so that a
  // layout set with setxkbmap stays), with openbox if `manager`, and
  // `options` of its own.
  void start_x(const std::string& geometry = "1920x1200", bool manager = false, const std::string& layout = "",
               const std::vector<std::string>& options = {}) {
    // Xvfb picks a free display number itself and writes it to the pipe.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::vector<std::string> server{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                    geometry + "x24", "-nolisten", "tcp", "-noreset"};
    server.insert(server.end(), options.begin(), options.end());
    xvfb_.emplace(server, std::vector<std::string>{}, test::output_to((dir_ / "xvfb.log").string()));
    close(fds[1]);
    ASSERT_TRUE(xvfb_->started());
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    // The server writes its number once it takes connections.
    XSetErrorHandler(note_x_error);
    x_ = XOpenDisplay(display_.c_str());
    ASSERT_NE(x_, nullptr) << "the server on " << display_ << " does not answer";
    if (!layout.empty()) output_of("setxkbmap " + layout);
    if (manager) {
      wm_.emplace(std::vector<std::string>{"openbox", "--sm-disable"},
                  std::vector<std::string>{"DISPLAY=" + display_, "HOME=" + dir_.string()},
                  test::output_to((dir_ / "wm.log").string()));
      const auto until = Clock::now() + 20s;
      while (output_of("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos) {
        ASSERT_LT(Clock::now(), until) << "openbox did not start";
        std::this_thread::sleep_for(50ms);
      }
      // openbox names itself on the root window a while before it takes the
      // windows asked to be shown, and one mapped in between is never shown:
      // probe windows, one after another, until one is shown.
      bool shown = false;
      for (int attempt = 0; attempt < 20 && !shown; ++attempt) {
        const Child probe(std::vector<std::string>{"xlogo", "-name", "kuku-wm-probe"},
                          std::vector<std::string>{"DISPLAY=" + display_},
                          test::output_to((dir_ / "probe.log").string()));
        shown = !output_of("xdotool search --sync --onlyvisible --classname kuku-wm-probe", 1).empty();
      }
      ASSERT_TRUE(shown) << "openbox shows no window";
    }
  }
  void TearDown() override {
    kuku_.reset();
    wm_.reset();
    stop_x();
    fs::remove_all(dir_);
  }
  void stop_x() {
    if (x_ != nullptr) XCloseDisplay(x_);
    x_ = nullptr;
    xvfb_.reset();
  }

  // Starts kuku --window with `args`; waits for its window, and without a
  // window manager puts it at the top left, so that a larger size still fits
  // on the screen and can be dumped whole.
  void start_kuku(std::vector<std::string> args = {"--scale", std::to_string(SCALE)}, bool place = true) {
    // In a sanitizer build, leaks are not looked for here: SDL and the system
    // libraries it loads (and unloads, so that no report can name them) keep
    // memory to the end. kuku's own are found by the suites on the scripted host.
    std::vector<std::string> env = {"DISPLAY=" + display_, "SDL_VIDEODRIVER=x11", "HOME=" + dir_.string(),
                                    "LSAN_OPTIONS=detect_leaks=0"};
    if (sound_env_.empty()) {
      env.insert(env.end(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio().string()});
    } else {
      env.insert(env.end(), sound_env_.begin(), sound_env_.end());
    }
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
    }
    args.insert(args.begin(), {KUKU_BINARY, "--window"});
    kuku_.emplace(args, env, test::output_to(log().string()));
    ASSERT_TRUE(kuku_->started());
    const std::string id = output_of("xdotool search --sync --onlyvisible --name '^kuku$'", 60);
    window_ = id.substr(0, id.find('\n'));
    ASSERT_FALSE(window_.empty()) << "no window appeared; kuku "
                                  << (kuku_->wait(std::chrono::milliseconds(0)) ? "ended" : "still runs")
                                  << ", and said: " << test::read_file(log().string())
                                  << "\nthe windows there: " << output_of("xwininfo -root -tree")
                                  << "\nkuku's: " << output_of("sh -c 'for w in $(xdotool search --name \"^kuku$\"); do xwininfo -id $w; xprop -id $w; done'");
    if (place) output_of("xdotool windowmove --sync " + window_ + " 0 0");
    output_of("xdotool windowfocus --sync " + window_);
    output_of("xdotool mousemove --window " + window_ + " 10 10");
  }

  fs::path log() const { return dir_ / "kuku.log"; }
  // What kuku kept of its drills, in the test's home.
  record_sqlite::SqliteStore record() const { return record_sqlite::SqliteStore(dir_ / ".local/share/kuku/record.sqlite3"); }
  std::string log_text() const {
    std::ifstream in(log());
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path audio() const { return dir_ / "audio.raw"; }

  std::optional<Shot> shot() { return capture(x_, std::stoul(window_)); }
  // Screenshots of `width` x `height` (0: any) until `ready` holds, for at
  // most thirty seconds.
  std::optional<Shot> shot_when(const std::function<bool(const Shot&)>& ready, int width = 640 * SCALE,
                                int height = 400 * SCALE) {
    const auto until = Clock::now() + 30s;
    while (Clock::now() < until) {
      if (auto s = shot(); s && (width == 0 || s->width == width) && (height == 0 || s->height == height) && ready(*s)) {
        return s;
      }
      std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
  }
  void keys(const std::string& names) { output_of("xdotool key --delay 60 " + names); }

  fs::path dir_;
  std::string display_, window_;
  Display* x_ = nullptr;  // the tests' own connection to the server
  // Where kuku's bells go; by default SDL's disk driver writes them to audio().
  std::vector<std::string> sound_env_;
  std::optional<Child> xvfb_, wm_, kuku_;
};

std::string pad_keys(int value) {
  std::string out;
  if (value >= 10) out += std::string(PAD_KEYS[value / 10]) + " ";
  return out + PAD_KEYS[value % 10];
}

// A wrong answer to `product` that the answer glyphs draw (they draw 0-81,
// and nothing above): the `n`th number after it, or before it near the top.
int wrong_answer(int product, int n = 1) {
  return product + n <= glyph::LARGEST_ANSWER ? product + n : product - n;
}

std::string main_keys(int value) { return std::to_string(value / 10 % 10) + " " + std::to_string(value % 10); }

struct Burst {
  double start_ms, length_ms, frequency;
};

// Stretches of sound in the disk audio (mono, signed 16-bit, native order),
// in 5 ms steps, with the frequency from the zero crossings.
std::vector<Burst> bursts(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::int16_t> s;
  std::int16_t v;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
  const std::size_t step = host::window::BELL_SAMPLE_RATE / 200;
  const double ms_per_sample = 1000.0 / host::window::BELL_SAMPLE_RATE;
  std::vector<Burst> out;
  std::size_t begin = 0, crossings = 0;
  bool loud = false;
  for (std::size_t at = 0; at + step <= s.size(); at += step) {
    long sum = 0;
    for (std::size_t i = at; i < at + step; ++i) sum += std::abs(s[i]);
    const bool now_loud = sum / static_cast<long>(step) > 1000;
    if (now_loud && !loud) {
      begin = at;
      crossings = 0;
    }
    if (now_loud) {
      for (std::size_t i = at + 1; i < at + step; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    }
    if (!now_loud && loud) {
      const double length = static_cast<double>(at - begin) * ms_per_sample;
      out.push_back({static_cast<double>(begin) * ms_per_sample, length, static_cast<double>(crossings) / 2 / (length / 1000)});
    }
    loud = now_loud;
  }
  return out;
}

// The bells `kuku` rang, read once it has been ended with SIGTERM: then all
// its sound is in the file.
std::vector<Burst> bells_when_ended(Child& kuku, const fs::path& audio) {
  kuku.signal(SIGTERM);
  EXPECT_EQ(kuku.wait(10s), 143);
  return bursts(audio);
}

// Waits up to thirty seconds for the process's main thread to sleep in its
// wait for input with no time limit: nothing is due, not even the closing of
// the audio device (which kuku asks for once its bells have been idle a
// while), so that close has been asked for.
bool waits_without_a_time_limit(pid_t pid) {
  for (const auto until = Clock::now() + 30s; Clock::now() < until; std::this_thread::sleep_for(10ms)) {
    // The call it sleeps in and its arguments: poll(fds, n, timeout), or
    // ppoll(fds, n, timeout, mask) with the timeout a pointer.
    std::istringstream call(test::read_file("/proc/" + std::to_string(pid) + "/syscall"));
    long number = -1;
    std::string fds, n, timeout;
    if (!(call >> number >> fds >> n >> timeout)) continue;  // running
    const unsigned long long t = std::stoull(timeout, nullptr, 16);
#ifdef SYS_poll
    if (number == SYS_poll && static_cast<int>(t & 0xFFFFFFFFu) == -1) return true;
#endif
    if (number == SYS_ppoll && t == 0) return true;
  }
  return false;
}

// Waits up to twenty seconds for the process to be stopped.
bool stopped(pid_t pid) {
  for (const auto until = Clock::now() + 20s; Clock::now() < until; std::this_thread::sleep_for(10ms)) {
    const std::string stat = test::read_file("/proc/" + std::to_string(pid) + "/stat");
    const auto end = stat.rfind(')');
    if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'T') return true;
  }
  return false;
}

TEST_F(WindowEndToEnd, RightAnswerWrongAnswerQuitAndScore) {
  start_x();
  start_kuku();

  // The start-up screen with its first question.
  std::optional<Question> q;
  auto s = shot_when([&](const Shot& x) { return (q = question_in(x, YELLOW)).has_value(); });
  ASSERT_TRUE(s) << "no question in yellow appeared";
  EXPECT_EQ(s->machine(0, 0), BLACK);  // the one-pixel checkerboard
  EXPECT_EQ(s->machine(1, 0), BLUE);
  EXPECT_EQ(s->machine(0, 1), BLUE);
  EXPECT_EQ(s->machine(1, 1), BLACK);
  EXPECT_EQ(s->at(3, 1), BLUE);         // machine pixel (1, 0), its lower right
  EXPECT_EQ(s->machine(391, 352), BLACK);  // the answer box
  EXPECT_EQ(s->machine(585, 360), BLACK);
  EXPECT_EQ(s->machine(382, 358), YELLOW);  // the wedges
  EXPECT_EQ(s->machine(600, 361), YELLOW);
  EXPECT_EQ(s->machine(381, 360), BLUE);
  EXPECT_EQ(s->machine(601, 360), BLUE);

  // A right answer on the keypad: its ones digit is drawn in the answer slot.
  const int product = q->left * q->right;
  keys(pad_keys(product) + " KP_Enter");
  ASSERT_TRUE(shot_when([&](const Shot& x) { return digit_at(x, glyph::ANSWER_ONES_COLUMN, YELLOW) == product % 10; }))
      << q->left << " x " << q->right << " = " << product << " was not drawn";

  // Any key: the next question.
  keys("space");
  std::optional<Question> next;
  ASSERT_TRUE(shot_when([&](const Shot& x) {
    next = question_in(x, YELLOW);
    return next && !digit_at(x, glyph::ANSWER_ONES_COLUMN, YELLOW) && !digit_at(x, glyph::ANSWER_ONES_COLUMN, RED);
  }));

  // A wrong answer on the main row: the flash, two bells, the red repaint.
  const int wrong = wrong_answer(next->left * next->right);
  keys(main_keys(wrong) + " Return");
  // Waited for together: under load a capture once showed the question red
  // and not yet the answer, which the drill repaints just after it.
  s = shot_when([&](const Shot& x) {
    return question_in(x, RED).has_value() && digit_at(x, glyph::ANSWER_ONES_COLUMN, RED) == wrong % 10;
  });
  ASSERT_TRUE(s) << "the question and the answer " << wrong << " were not repainted in red";
  EXPECT_EQ(question_in(*s, RED)->left, next->left);

  // F1, then Y: the score, 50 of 100, in yellow on a cleared screen.
  keys("F1 shift+y");
  s = shot_when([&](const Shot& x) {
    return digit_at(x, drill::SCORE_TENS_COLUMN, YELLOW) == 5 && digit_at(x, drill::SCORE_ONES_COLUMN, YELLOW) == 0;
  });
  ASSERT_TRUE(s) << "no score of 50 appeared";
  EXPECT_EQ(s->machine(1, 0), BLACK);  // the graphics cleared

  // The final key ends the run normally.
  keys("space");
  EXPECT_EQ(kuku_->wait(10s), 0);

  // Kept as the window's drill: the right answer and the wrong one, ended with Y.
  const std::vector<record::Answer> kept = record().answers();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(std::pair(int{kept[0].left}, int{kept[0].right}), std::pair(q->left, q->right));
  EXPECT_EQ(kept[0].answer, product);
  EXPECT_TRUE(kept[0].correct);
  EXPECT_EQ(std::pair(int{kept[1].left}, int{kept[1].right}), std::pair(next->left, next->right));
  EXPECT_EQ(kept[1].answer, wrong);
  EXPECT_FALSE(kept[1].correct);
  for (const record::Answer& a : kept) EXPECT_EQ(a.front_end, record::FrontEnd::Window);
  const std::vector<record::Session> drills = record().sessions();
  ASSERT_EQ(drills.size(), 1u);
  EXPECT_EQ(drills[0].ending, record::Ending::Confirmed);
  EXPECT_EQ(drills[0].score, 50);

  const std::vector<Burst> b = bursts(audio());
  ASSERT_EQ(b.size(), 2u) << "the two bells of the wrong answer";
  for (const Burst& x : b) {
    EXPECT_NEAR(x.frequency, host::window::BELL_FREQUENCY, 200);
    EXPECT_NEAR(x.length_ms, pc98::BELL_TONE_MS, 30);
  }
  EXPECT_GE(b[1].start_ms - (b[0].start_ms + b[0].length_ms), pc98::BELL_GAP_MS - 10);
}

// An X server that shares no memory with its clients, as one across a
// network: the picture goes in the requests themselves, the same picture,
// drawn wholly at start and in part as an answer is drawn.
TEST_F(WindowEndToEnd, WithoutSharedMemoryThePictureIsTheSame) {
  start_x("1920x1200", false, "", {"-extension", "MIT-SHM"});
  ASSERT_EQ(output_of("xdpyinfo -queryExtensions").find("MIT-SHM"), std::string::npos) << "the server shares memory";
  start_kuku();
  std::optional<Question> q;
  const auto s = shot_when([&](const Shot& x) { return (q = question_in(x, YELLOW)).has_value(); });
  ASSERT_TRUE(s) << "no question in yellow appeared";
  // The field's checkerboard at the picture's corners, each machine pixel a
  // square of four: the first rows and the last in their places.
  for (const int y : {0, 1}) {
    EXPECT_EQ(s->at(1, y), BLACK) << "row " << y;
    EXPECT_EQ(s->at(2, y), BLUE) << "row " << y;
    EXPECT_EQ(s->at(1277, y), BLACK) << "row " << y;
    EXPECT_EQ(s->at(1278, y), BLUE) << "row " << y;
  }
  EXPECT_EQ(s->at(0, 2), BLUE);
  for (const int y : {798, 799}) {
    EXPECT_EQ(s->at(1277, y), BLUE) << "row " << y;
    EXPECT_EQ(s->at(1278, y), BLACK) << "row " << y;
  }
  EXPECT_EQ(s->at(1278, 797), BLUE);
  EXPECT_EQ(s->machine(391, 352), BLACK);
  EXPECT_EQ(s->machine(382, 358), YELLOW);
  EXPECT_EQ(s->machine(381, 360), BLUE);
  const int product = q->left * q->right;
  keys(pad_keys(product) + " KP_Enter");
  EXPECT_TRUE(shot_when([&](const Shot& x) { return digit_at(x, glyph::ANSWER_ONES_COLUMN, YELLOW) == product % 10; }))
      << q->left << " x " << q->right << " = " << product << " was not drawn";
}

TEST_F(WindowEndToEnd, CtrlCEndsTheRunAtOnce) {
  start_x();
  start_kuku();
  ASSERT_TRUE(shot_when([&](const Shot& x) { return question_in(x, YELLOW).has_value(); }));
  keys("ctrl+c");
  EXPECT_EQ(kuku_->wait(5s), 130);
  ASSERT_EQ(record().sessions().size(), 1u);
  EXPECT_EQ(record().sessions()[0].ending, record::Ending::Interrupted);
}

// kuku --window --record: the record screen in the window, each fact's box
// in the colour of how it went last; any key ends it.
TEST_F(WindowEndToEnd, TheRecordScreenShowsEachFactInItsColour) {
  // 2 x 3 right at once, 4 x 5 right after a wrong answer, 6 x 7 missed.
  record::Answer a;
  a.session_started = {1798677000000, 540};
  a.front_end = record::FrontEnd::Terminal;
  std::vector<record::Answer> answers;
  for (const auto& [left, right, answer] : {std::tuple{2, 3, 6}, {4, 5, 21}, {4, 5, 20}, {6, 7, 41}}) {
    a.left = static_cast<std::uint8_t>(left);
    a.right = static_cast<std::uint8_t>(right);
    a.answer = static_cast<std::uint16_t>(answer);
    a.correct = left * right == answer;
    a.answered_at.unix_ms = a.session_started.unix_ms + 1000 * static_cast<std::int64_t>(answers.size() + 1);
    answers.push_back(a);
  }
  record().add_answers(answers);
  start_x();
  start_kuku({"--scale", "2", "--record"});
  // The box of a fact: the first text column of its cell, halfway down.
  const auto box = [](const Shot& x, int left, int right) {
    return x.machine((record::FIRST_CELL_COLUMN - 1 + right * record::CELL_COLUMNS) * 8 + 4,
                     (record::FIRST_FACT_ROW - 1 + left * record::FACT_ROW_STEP) * 16 + 8);
  };
  const auto shot = shot_when([&](const Shot& x) { return box(x, 2, 3) == 0x00FF00; });
  ASSERT_TRUE(shot) << "no green box for 2 x 3";
  EXPECT_EQ(box(*shot, 4, 5), YELLOW);
  EXPECT_EQ(box(*shot, 6, 7), RED);
  EXPECT_EQ(box(*shot, 7, 6), BLACK) << "never asked";
  keys("Escape");
  EXPECT_EQ(kuku_->wait(10s), 0);
}

// Rows of the shot with something other than black in them: the picture's,
// not the bars'.
int picture_rows(const Shot& s) {
  int rows = 0;
  for (int y = 0; y < s.height; ++y) {
    bool lit = false;
    for (int x = 0; x < s.width && !lit; ++x) lit = s.at(x, y) != BLACK;
    rows += lit;
  }
  return rows;
}

// The question's yellow somewhere, at any scale: inside a stroke, or mixed
// with black at its edge.
bool shows_yellow(const Shot& s) {
  return std::any_of(s.pixels.begin(), s.pixels.end(), [](std::uint32_t p) {
    return (p >> 16 & 0xFF) > 150 && (p >> 8 & 0xFF) > 150 && (p & 0xFF) < 100;
  });
}

// At a whole scale, each machine pixel a square; at any other, the field
// even; centred, with black bars.
TEST_F(WindowEndToEnd, AResizedWindowShowsTheWholePictureCentred) {
  start_x();
  start_kuku();
  ASSERT_TRUE(shot_when([&](const Shot& x) { return question_in(x, YELLOW).has_value(); }));
  output_of("xdotool windowsize " + window_ + " 1280 1000");
  auto s = shot_when([&](const Shot& x) { return x.at(382 * 2, 100 + 358 * 2) == YELLOW; }, 1280, 1000);
  ASSERT_TRUE(s) << "no picture at 2x, 100 pixels down";
  EXPECT_EQ(s->at(2, 100), BLUE);  // machine pixel (1, 0)
  EXPECT_EQ(s->at(0, 102), BLUE);  // machine pixel (0, 1)
  EXPECT_EQ(s->at(1, 101), BLACK);
  EXPECT_EQ(s->at(2, 99), BLACK);
  EXPECT_EQ(picture_rows(*s), 800);

  // 1000 x 700 holds the picture at 1000 x 625, 37 rows down.
  output_of("xdotool windowsize " + window_ + " 1000 700");
  // (Until it is drawn anew, the window shows what the last picture left there.)
  s = shot_when([](const Shot& x) { return shows_yellow(x) && picture_rows(x) == 625; }, 1000, 700);
  ASSERT_TRUE(s) << "no picture 625 rows high in 1000 x 700";
  EXPECT_TRUE(s->at(501, 37) != BLACK || s->at(500, 37) != BLACK) << "the picture's first row";
  EXPECT_EQ(s->at(501, 36), BLACK);
  // The field at the top right, right of the "=": each 8 x 8 block as blue
  // as the next.
  double least = 1, most = 0;
  for (int by = 40; by < 230; by += 8) {
    for (int bx = 704; bx < 992; bx += 8) {
      double sum = 0;
      for (int y = by; y < by + 8; ++y) {
        for (int x = bx; x < bx + 8; ++x) sum += std::pow((s->at(x, y) & 0xFF) / 255.0, 2.2);
      }
      least = std::min(least, sum / 64);
      most = std::max(most, sum / 64);
    }
  }
  EXPECT_LT(most - least, 0.05) << "stripes in the field";
}

// Where the window and its frame are on the screen.
struct Placement {
  int x = 0, y = 0, width = 0, height = 0;
  int left = 0, right = 0, top = 0, bottom = 0;  // the window manager's frame
};
Placement placement(const std::string& window) {
  Placement p;
  const std::string info = output_of("xwininfo -id " + window);
  auto number_after = [&](const std::string& label) {
    const auto at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
  };
  p.x = number_after("Absolute upper-left X:");
  p.y = number_after("Absolute upper-left Y:");
  p.width = number_after("Width:");
  p.height = number_after("Height:");
  const std::string extents = output_of("xprop -id " + window + " _NET_FRAME_EXTENTS");
  if (const auto eq = extents.find('='); eq != std::string::npos) {
    std::sscanf(extents.c_str() + eq + 1, " %d, %d, %d, %d", &p.left, &p.right, &p.top, &p.bottom);
  }
  return p;
}

bool question_shown(const Shot& x) { return question_in(x, YELLOW).has_value(); }

// The quit prompt: white text on its row, right of the F1 label. Shown once
// every key typed before F1 has been taken.
bool quit_prompt_shown(const Shot& s) {
  for (int y = (drill::PROMPT_ROW - 1) * 16; y < drill::PROMPT_ROW * 16; ++y) {
    for (int x = (drill::PROMPT_COLUMN - 1) * 8; x < 640; ++x) {
      if (s.machine(x, y) == WHITE) return true;
    }
  }
  return false;
}

struct Desktop {
  int width, height;
  bool manager;
  int dpi;  // Xft.dpi, 0 when not set
};

class Desktops : public WindowEndToEnd, public ::testing::WithParamInterface<Desktop> {};

// The window opens as large as the screen holds it, the whole of it and its
// frame on the screen, with no word on stderr; F11 fills the screen's height
// and F11 again gives the window back.
TEST_P(Desktops, TheWindowOpensAsLargeAsFitsAndF11FillsTheScreen) {
  const Desktop& d = GetParam();
  start_x(std::to_string(d.width) + "x" + std::to_string(d.height), d.manager);
  if (d.dpi != 0) output_of("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi: " + std::to_string(d.dpi) + "'");
  start_kuku({}, false);
  auto s = shot_when(shows_yellow, 0, 0);
  ASSERT_TRUE(s) << "no question";
  const Placement p = placement(window_);
  EXPECT_EQ(s->width, p.width);
  EXPECT_GE(p.x - p.left, 0);
  EXPECT_GE(p.y - p.top, 0);
  EXPECT_LE(p.x + p.width + p.right, d.width);
  EXPECT_LE(p.y + p.height + p.bottom, d.height);
  if (d.manager) {
    EXPECT_GT(p.top, 0) << "openbox framed it";
  }
  EXPECT_GE(picture_rows(*s), d.height * 7 / 10) << p.width << "x" << p.height;
  // The class docks match the menu entry by, and the icon they show.
  EXPECT_NE(output_of("xprop -id " + window_ + " WM_CLASS").find("\"kuku\", \"kuku\""), std::string::npos);
  EXPECT_NE(output_of("xprop -id " + window_ + " _NET_WM_ICON").find("Icon (64 x 64)"), std::string::npos);

  keys("F11");
  s = shot_when([&](const Shot& x) { return shows_yellow(x) && picture_rows(x) >= d.height * 95 / 100; }, d.width,
                d.height);
  EXPECT_TRUE(s) << "F11 did not fill the screen";
  keys("F11");
  EXPECT_TRUE(shot_when(shows_yellow, p.width, p.height)) << "F11 again did not give the window back";
  kuku_.reset();
  EXPECT_EQ(log_text(), "");
}
INSTANTIATE_TEST_SUITE_P(Screens, Desktops,
                         ::testing::Values(Desktop{1280, 800, true, 0}, Desktop{1366, 768, true, 0},
                                           Desktop{1366, 768, false, 0}, Desktop{1920, 1080, true, 0},
                                           Desktop{3840, 2160, true, 192}),
                         [](const ::testing::TestParamInfo<Desktop>& i) {
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) +
                                  (i.param.manager ? "_openbox" : "_bare") +
                                  (i.param.dpi != 0 ? "_dpi" + std::to_string(i.param.dpi) : "");
                         });

// --scale counts desktop pixels: on a desktop at 200 %, 1.5 is three window
// pixels to a machine pixel.
TEST_F(WindowEndToEnd, ScaleCountsTheDesktopsPixels) {
  start_x("3840x2160");
  output_of("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi: 192'");
  start_kuku({"--scale", "1.5"});
  EXPECT_TRUE(shot_when([](const Shot& x) { return question_in(x, YELLOW).has_value(); }, 1920, 1200));
}

// openbox killed: F11 still fills the screen, and F11 again gives the window back.
TEST_F(WindowEndToEnd, F11WorksAfterTheWindowManagerHasGone) {
  start_x("1366x768", true);
  start_kuku({"--scale", "1.5"}, false);
  ASSERT_TRUE(shot_when(shows_yellow, 960, 600));
  const std::string check = output_of("xprop -root _NET_SUPPORTING_WM_CHECK");
  const std::string check_window = check.substr(check.rfind(' ') + 1);
  wm_.reset();
  const auto until = Clock::now() + 20s;
  while (output_of("xwininfo -id " + check_window).find("Width") != std::string::npos) {
    ASSERT_LT(Clock::now(), until) << "openbox's check window stays";
    std::this_thread::sleep_for(50ms);
  }
  output_of("xdotool windowfocus --sync " + window_);
  keys("F11");
  EXPECT_TRUE(shot_when([](const Shot& x) { return shows_yellow(x) && picture_rows(x) == 768; }, 1366, 768))
      << "F11 did not fill the screen";
  keys("F11");
  EXPECT_TRUE(shot_when(shows_yellow, 960, 600)) << "F11 again did not give the window back";
}

// At the fractional scales of common screens (a window at 1.5, a Chromebook's
// 1.6, a 1366 x 768 laptop's 1.92, 1920 x 1080's 2.7) the window shows below
// the question (the labels, the box and its wedges) the picture the
// screenshot tool draws at its size, pixel for pixel, where the labels keep
// their strokes and colours.
TEST_F(WindowEndToEnd, AtFractionalScalesTheLabelsAreTheScreenshotsPixelForPixel) {
#if !KUKU_TOOL_PICTURES
  GTEST_SKIP() << "built without the screenshot tool (libpng)";
#else
  start_x();
  const std::optional<view::PixelFrame> start = tools::drill_frame(0, {});
  ASSERT_TRUE(start);
  for (const char* const name : {"1.5", "1.6", "1.92", "2.7"}) {
    const double scale = std::strtod(name, nullptr);
    start_kuku({"--scale", name});
    const int width = static_cast<int>(std::lround(640 * scale)), height = static_cast<int>(std::lround(400 * scale));
    std::vector<std::uint32_t> drawn(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const view::Rect p = view::fit_picture(width, height);
    view::Scaler().draw(*start, {drawn.data() + std::ptrdiff_t{p.y} * width + p.x, p.width, p.height,
                                 std::ptrdiff_t{width} * 4, view::PixelOrder::XRGB});
    // Below the big glyphs nothing depends on the question; the first rows
    // there also take in the rows above them.
    const int top = p.y + static_cast<int>(std::ceil((21 * 16 + 2) * p.height / 400.0));
    std::string first_difference = "no window of that size";
    const auto same = [&](const Shot& s) {
      for (int y = top; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
          const std::uint32_t want = drawn[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF;
          if (s.at(x, y) != want) {
            std::ostringstream o;
            o << "at " << x << "," << y << " the window shows 0x" << std::hex << s.at(x, y) << ", the tool 0x" << want;
            first_difference = o.str();
            return false;
          }
        }
      }
      return true;
    };
    EXPECT_TRUE(shot_when(same, width, height)) << "at " << name << ": " << first_difference;
    kuku_.reset();
  }
#endif
}

// Made larger than any surface can be, the window is drawn at the screen's
// size and the drill goes on.
TEST_F(WindowEndToEnd, AHugeWindowIsDrawnAtTheLargestSizeAndTheDrillGoesOn) {
  start_x();
  start_kuku();
  std::optional<Question> q;
  ASSERT_TRUE(shot_when([&](const Shot& x) { return (q = question_in(x, YELLOW)).has_value(); }));
  output_of("xdotool windowsize " + window_ + " 32767 32767");
  ASSERT_TRUE(shot_when([](const Shot& x) { return question_in(x, YELLOW).has_value(); }, 1920, 1200))
      << "not drawn at the screen's size; kuku said: " << log_text();
  const int product = q->left * q->right;
  keys(pad_keys(product) + " KP_Enter");
  EXPECT_TRUE(shot_when([&](const Shot& x) { return digit_at(x, glyph::ANSWER_ONES_COLUMN, YELLOW) == product % 10; },
                        1920, 1200));
  EXPECT_EQ(log_text(), "");
}

// With no window manager to keep to the size hints, kuku keeps the window
// from shrinking below the machine's screen.
TEST_F(WindowEndToEnd, WithoutAWindowManagerTheWindowStaysAtLeast640x400) {
  start_x();
  start_kuku();
  ASSERT_TRUE(shot_when(question_shown));
  output_of("xdotool windowsize " + window_ + " 320 200");
  EXPECT_TRUE(shot_when(question_shown, 640, 400)) << "the window stayed smaller";
}

// Where the window opens at 1440 x 900 with no frame: at 2, each machine
// pixel a square of four, though 2.25 would fit.
TEST_F(WindowEndToEnd, AWholeScaleNearlyAsLargeIsTakenOverTheLargest) {
  start_x("1440x900");
  start_kuku({}, false);
  const auto s = shot_when(question_shown, 1280, 800);
  ASSERT_TRUE(s) << "no question at 1280 x 800";
  EXPECT_EQ(s->at(2, 0), BLUE);  // machine pixel (1, 0)
  EXPECT_EQ(s->at(3, 1), BLUE);
  EXPECT_EQ(s->at(1, 1), BLACK);  // machine pixel (0, 0)
  EXPECT_EQ(s->at(4, 0), BLACK);  // machine pixel (2, 0)
  EXPECT_EQ(s->at(382 * 2, 358 * 2), YELLOW);  // the wedge's edge, unmixed
  EXPECT_EQ(s->at(381 * 2 + 1, 360 * 2), BLUE);
  EXPECT_EQ(log_text(), "");
}

struct Lowered {
  std::string geometry;
  int dpi;  // Xft.dpi, 0 when not set
  std::string scale;
  int width, height;  // where the window opens
  std::string line;
};

class LoweredScales : public WindowEndToEnd, public ::testing::WithParamInterface<Lowered> {};

// The line names the scale the window opens at, within --scale's range, or
// says that not even its least fits.
TEST_P(LoweredScales, AScaleTooLargeIsLoweredWithOneLine) {
  const Lowered& l = GetParam();
  start_x(l.geometry);
  if (l.dpi != 0) output_of("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.dpi: " + std::to_string(l.dpi) + "'");
  start_kuku({"--scale", l.scale});
  ASSERT_TRUE(shot_when(shows_yellow, l.width, l.height)) << "no question at " << l.width << " x " << l.height;
  EXPECT_EQ(log_text(), l.line);
}
INSTANTIATE_TEST_SUITE_P(
    Screens, LoweredScales,
    ::testing::Values(
        Lowered{"1920x1080", 0, "3", 1728, 1080,
                "kuku: --scale 3 does not fit on this screen; the window opens at scale 2.7\n"},
        Lowered{"1440x900", 0, "3", 1280, 800,
                "kuku: --scale 3 does not fit on this screen; the window opens at scale 2\n"},
        Lowered{"1366x768", 192, "1.5", 1228, 768,
                "kuku: --scale 1.5 does not fit on this screen, nor does even --scale 1; the window opens at the "
                "largest size that fits\n"}),
    [](const ::testing::TestParamInfo<Lowered>& i) {
      return i.param.geometry + (i.param.dpi != 0 ? "_dpi" + std::to_string(i.param.dpi) : "");
    });

TEST_F(WindowEndToEnd, F11WithoutAWindowManagerFillsTheScreenAndBack) {
  start_x();
  start_kuku();
  ASSERT_TRUE(shot_when(question_shown));
  keys("F11");
  // 1920 x 1200 holds the picture at 3x exactly.
  const auto s = shot_when([](const Shot& x) { return x.at(3, 0) == BLUE && x.at(2, 0) == BLACK; }, 1920, 1200);
  ASSERT_TRUE(s) << "the picture did not fill the screen at 3x";
  EXPECT_EQ(s->at(382 * 3, 358 * 3), YELLOW);
  keys("F11");
  EXPECT_TRUE(shot_when(question_shown)) << "not back at 2x";
}

// Each signal ends the run with its own status: waiting for an answer,
// sounding a bell, and at the quit prompt.
TEST_F(WindowEndToEnd, SignalsEndTheRunWithTheirStatusInEveryState) {
  struct Case {
    int signo, status;
  };
  const Case signals[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}};
  const char* const states[] = {"", "a", "F1"};  // the keys that lead there
  start_x();
  for (const Case& c : signals) {
    for (const char* state : states) {
      SCOPED_TRACE(std::string(strsignal(c.signo)) + " after \"" + state + "\"");
      start_kuku();
      ASSERT_TRUE(shot_when(question_shown));
      if (*state != '\0') output_of(std::string("xdotool key ") + state);
      if (std::string(state) == "F1") {
        ASSERT_TRUE(shot_when(quit_prompt_shown));
      }
      kuku_->signal(c.signo);
      EXPECT_EQ(kuku_->wait(5s), c.status);
      kuku_.reset();
      EXPECT_EQ(record().sessions().back().ending,
                c.signo == SIGINT ? record::Ending::Interrupted : record::Ending::Signal);
    }
  }
}

// The window closed from outside: by the user (as a window manager asks),
// destroyed by another client, or the connection cut by the X server.
TEST_F(WindowEndToEnd, AWindowClosedOrLostEndsWithItsStatusAndOneSentence) {
  enum class How { Asked, Destroyed, Killed };
  struct Case {
    How how;
    int status;
    const char* said;
    // A window lost is a fault, which ends the drill with no word: a drill
    // with no answer and no end has nothing to keep.
    std::optional<record::Ending> kept_as;
  };
  const Case cases[] = {{How::Asked, 130, "", record::Ending::Closed},
                        {How::Destroyed, 1, "kuku: the window was lost: the X server closed it or went away\n", {}},
                        {How::Killed, 1, "kuku: the window was lost: the X server closed it or went away\n", {}}};
  start_x();
  for (const Case& c : cases) {
    const std::size_t kept = record().sessions().size();
    start_kuku();
    ASSERT_TRUE(shot_when(question_shown));
    Display* d = XOpenDisplay(display_.c_str());
    ASSERT_NE(d, nullptr);
    const Window w = std::stoul(window_);
    if (c.how == How::Asked) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
      XSendEvent(d, w, False, NoEventMask, &e);
    } else if (c.how == How::Destroyed) {
      XDestroyWindow(d, w);
    } else {
      XKillClient(d, w);
    }
    XCloseDisplay(d);
    EXPECT_EQ(kuku_->wait(5s), c.status);
    kuku_.reset();
    EXPECT_EQ(log_text(), c.said);
    fs::remove(log());
    const std::vector<record::Session> drills = record().sessions();
    ASSERT_EQ(drills.size(), kept + (c.kept_as ? 1 : 0));
    if (c.kept_as) {
      EXPECT_EQ(drills.back().ending, *c.kept_as);
    }
  }
}

// One window, mapped once and never unmapped or replaced, at its final size.
TEST_F(WindowEndToEnd, OneWindowIsMadeAtStart) {
  start_x();
  Display* d = XOpenDisplay(display_.c_str());
  ASSERT_NE(d, nullptr);
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  start_kuku({}, false);
  // As large as the screen: 3x on 1920 x 1200.
  ASSERT_TRUE(shot_when(question_shown, 1920, 1200));
  int created = 0, mapped = 0, unmapped = 0, destroyed = 0, resized = 0;
  while (XPending(d) > 0) {
    XEvent e;
    XNextEvent(d, &e);
    created += e.type == CreateNotify && !e.xcreatewindow.override_redirect;
    mapped += e.type == MapNotify && !e.xmap.override_redirect;
    unmapped += e.type == UnmapNotify;
    destroyed += e.type == DestroyNotify;
    resized += e.type == ConfigureNotify && (e.xconfigure.width != 1920 || e.xconfigure.height != 1200);
  }
  XCloseDisplay(d);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(mapped, 1);
  EXPECT_EQ(unmapped, 0);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(resized, 0);
}

// A key held while the drill cannot take keys (stopped, so that how busy the
// computer is cannot change what reaches it): the machine keeps sixteen of
// its repeats and drops the rest, so sixteen bells ring after it is let go,
// and F1 typed once they have begun is the next key taken.
TEST_F(WindowEndToEnd, AHeldKeyQueuesNoMoreThanTheKeyboardBuffer) {
  start_x();
  start_kuku();
  ASSERT_TRUE(shot_when(question_shown));
  kuku_->signal(SIGSTOP);
  ASSERT_TRUE(stopped(kuku_->pid())) << "kuku did not stop";
  // Held until the X server has sent kuku's window twice the buffer's
  // presses, as another client watching the window sees them.
  Display* d = XOpenDisplay(display_.c_str());
  ASSERT_NE(d, nullptr);
  XSelectInput(d, std::stoul(window_), KeyPressMask);
  XSync(d, False);
  output_of("xdotool keydown a");
  int presses = 0;
  for (const auto until = Clock::now() + 30s; presses < 32 && Clock::now() < until;) {
    while (XPending(d) > 0) {
      XEvent e;
      XNextEvent(d, &e);
      presses += e.type == KeyPress;
    }
    std::this_thread::sleep_for(10ms);
  }
  // What the server says of the key and the focus, should the repeats stop.
  std::string state;
  if (presses < 32) {
    XKeyboardState keyboard{};
    XGetKeyboardControl(d, &keyboard);
    char down[32] = {};
    XQueryKeymap(d, down);
    const KeyCode a = XKeysymToKeycode(d, XStringToKeysym("a"));
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    state = "; auto repeat " + std::to_string(keyboard.global_auto_repeat) + ", a down " +
            std::to_string((down[a / 8] >> (a % 8)) & 1) + ", focus " + std::to_string(focus) + " (kuku's " + window_ + ")";
  }
  output_of("xdotool keyup a");
  XCloseDisplay(d);
  ASSERT_GE(presses, 32) << "the held key was not repeated" << state;
  kuku_->signal(SIGCONT);
  for (const auto until = Clock::now() + 30s; bursts(audio()).empty(); std::this_thread::sleep_for(20ms)) {
    ASSERT_LT(Clock::now(), until) << "no bell rang for the held key; the audio file holds "
                                   << (fs::exists(audio()) ? fs::file_size(audio()) : 0) << " bytes, kuku said: "
                                   << log_text();
  }
  keys("F1");
  ASSERT_TRUE(shot_when(quit_prompt_shown)) << "F1 was not taken after the held key's bells";
  // Sixteen, the PC-9801's own buffer, not the program's constant: a larger
  // buffer must fail here.
  EXPECT_EQ(bells_when_ended(*kuku_, audio()).size(), 16u);
}

// Shift with the key marked 1 types 1 where the layout gives digits only
// with Shift (AZERTY), as the key alone does, and is refused with a bell
// where it does not (us, jp). Ctrl with a digit is refused.
TEST_F(WindowEndToEnd, DigitsOnEachLayoutAndWithCtrl) {
  // The fr layout's main row, unshifted, from 0 to 9.
  const char* const FR[10] = {"agrave", "ampersand", "eacute",     "quotedbl", "apostrophe",
                              "parenleft", "minus", "egrave", "underscore", "ccedilla"};
  struct Case {
    const char* layout;
    std::string (*keys_for)(int, const char* const*);
    bool accepted;
  };
  auto shifted = [](int v, const char* const* row) {
    std::string out;
    if (v >= 10) out += std::string("shift+") + row[v / 10] + " ";
    return out + "shift+" + row[v % 10];
  };
  auto plain = [](int v, const char* const* row) {
    std::string out;
    if (v >= 10) out += std::string(row[v / 10]) + " ";
    return out + row[v % 10];
  };
  const char* const US[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const Case cases[] = {{"fr", shifted, true}, {"fr", plain, true}, {"us", shifted, false}, {"jp", shifted, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    start_x("1920x1200", false, c.layout);
    start_kuku();
    std::optional<Question> q;
    ASSERT_TRUE(shot_when([&](const Shot& x) { return (q = question_in(x, YELLOW)).has_value(); }));
    const int product = q->left * q->right;
    const char* const* row = std::string(c.layout) == "fr" ? FR : US;
    // xdotool types a keysym by its key; us and jp give "!" on Shift+1 and
    // the like, so those keys are sent with Shift by name.
    keys(std::string(c.layout) == "fr" ? c.keys_for(product, row) : c.keys_for(product, US));
    if (c.accepted) {
      keys("Return");
      EXPECT_TRUE(shot_when([&](const Shot& x) {
        return digit_at(x, glyph::ANSWER_ONES_COLUMN, YELLOW) == product % 10;
      })) << product << " typed with the keys marked with its digits was not taken";
    } else {
      // A digit typed does not ring; each refused key does, once. Once F1
      // typed after them shows its prompt, they have all been taken.
      keys("F1");
      ASSERT_TRUE(shot_when(quit_prompt_shown));
      EXPECT_EQ(bells_when_ended(*kuku_, audio()).size(), product >= 10 ? 2u : 1u);
    }
    kuku_.reset();
    stop_x();
  }
  // Ctrl+5: one refused key, one bell.
  start_x();
  start_kuku();
  ASSERT_TRUE(shot_when(question_shown));
  keys("ctrl+5 F1");
  ASSERT_TRUE(shot_when(quit_prompt_shown));
  EXPECT_EQ(bells_when_ended(*kuku_, audio()).size(), 1u);
}

// Binds each character to a key of its own that the server's layout leaves
// empty, for good. xdotool types a character the layout has no key for by
// binding a spare key for it and taking it back at once, which races the
// client's reading of the binding; bound here first, the character is typed
// with its own key, and read as the server binds it.
bool bind_spare_keys(Display* d, const std::u32string& characters) {
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &per);
  if (map == nullptr) return false;
  std::size_t next = 0;
  for (int k = high; k >= low && next < characters.size(); --k) {
    const KeySym* row = map + static_cast<std::ptrdiff_t>(k - low) * per;
    if (std::any_of(row, row + per, [](KeySym s) { return s != NoSymbol; })) continue;
    // X names a character beyond Latin-1 by its code point over 0x1000000.
    KeySym both[2] = {0x1000000 + characters[next], 0x1000000 + characters[next]};
    XChangeKeyboardMapping(d, k, 2, both, 1);
    ++next;
  }
  XFree(map);
  XSync(d, False);
  return next == characters.size();
}

// Full-width characters, typed as an input method commits them (text with no
// key press that SDL knows), are the keys of their ASCII: digits answer,
// ｎ and Ｙ answer the quit prompt. Digits on the main row and on the pad
// with NumLock on, which SDL sends as a press and its text, still count
// once: each answer judged right, no bell.
TEST_F(WindowEndToEnd, FullWidthCharactersAndPlainDigitsEachCountOnce) {
  start_x();
  ASSERT_TRUE(bind_spare_keys(x_, U"０１２３４５６７８９ＹｎＮｙ"));
  start_kuku();
  auto full_width = [](int value) {
    std::string out;
    for (const char d : std::to_string(value)) out += "\xEF\xBC" + std::string(1, static_cast<char>(0x90 + (d - '0')));
    return out;
  };
  struct Typing {
    const char* what;
    std::function<void(int)> type;
  };
  const Typing typings[] = {
      {"full-width", [&](int v) { output_of("xdotool type --delay 60 '" + full_width(v) + "'"); }},
      {"the main row", [&](int v) { keys(main_keys(v)); }},
      {"the pad with NumLock on",
       [&](int v) { keys((v >= 10 ? "KP_" + std::to_string(v / 10) + " " : "") + "KP_" + std::to_string(v % 10)); }},
  };
  for (const Typing& t : typings) {
    SCOPED_TRACE(t.what);
    std::optional<Question> q;
    ASSERT_TRUE(shot_when([&](const Shot& x) {
      return (q = question_in(x, YELLOW)).has_value() && !digit_at(x, glyph::ANSWER_ONES_COLUMN, YELLOW);
    }));
    const int product = q->left * q->right;
    t.type(product);
    keys("Return");
    ASSERT_TRUE(shot_when([&](const Shot& x) {
      return digit_at(x, glyph::ANSWER_ONES_COLUMN, YELLOW) == product % 10;
    })) << product << " was not judged right";
    keys("space");
  }
  ASSERT_TRUE(shot_when([&](const Shot& x) {
    return question_shown(x) && !digit_at(x, glyph::ANSWER_ONES_COLUMN, YELLOW);
  }));
  keys("F1");
  ASSERT_TRUE(shot_when(quit_prompt_shown));
  output_of("xdotool type 'ｎ'");
  ASSERT_TRUE(shot_when([](const Shot& x) { return !quit_prompt_shown(x) && question_shown(x); }))
      << "ｎ did not take the prompt away";
  keys("F1");
  ASSERT_TRUE(shot_when(quit_prompt_shown));
  output_of("xdotool type 'Ｙ'");
  ASSERT_TRUE(shot_when([](const Shot& x) { return digit_at(x, drill::SCORE_ONES_COLUMN, YELLOW).has_value(); }))
      << "Ｙ did not end the drill";
  EXPECT_TRUE(bells_when_ended(*kuku_, audio()).empty()) << "a key was refused";
}

// kuku with nothing asked for, and a display named that does not open: the
// drill in the terminal it was started from. With --window, one sentence and
// status 2.
// A display that takes connections and never answers, as a stopped X server
// or a stalled forwarded one does: a listening socket of the test's own at a
// display number no server uses. The kernel takes each connection into the
// socket's queue, so nothing needs to accept them, and no process is left.
class SilentDisplay {
 public:
  enum class Kind { Abstract, File, Tcp };
  explicit SilentDisplay(Kind kind) {
    for (int n = 4300; n < 4400 && display_.empty(); ++n) {
      close_all();
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
      if (kind == Kind::Tcp) {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (listening(AF_INET, reinterpret_cast<const sockaddr*>(&a), sizeof a, true)) {
          number_ = n;
          display_ = "127.0.0.1:" + std::to_string(n);
        }
        continue;
      }
      // Xlib tries the abstract socket first: for the file, the abstract one
      // is taken without listening, so that Xlib is refused there and goes on.
      if (!listening_unix(std::string(1, '\0') + path, kind == Kind::Abstract)) continue;
      if (kind == Kind::File) {
        // Made as X servers make it, should none have run here yet.
        if (mkdir("/tmp/.X11-unix", 01777) == 0) chmod("/tmp/.X11-unix", 01777);
        if (!listening_unix(path, true)) continue;
        file_ = path;
      }
      number_ = n;
      display_ = ":" + std::to_string(n);
    }
  }
  ~SilentDisplay() { close_all(); }
  SilentDisplay(const SilentDisplay&) = delete;
  SilentDisplay& operator=(const SilentDisplay&) = delete;

  // DISPLAY for it; empty when no number was free.
  const std::string& display() const { return display_; }
  int number() const { return number_; }
  // The listening socket, readable once a client has connected.
  int listener() const { return fds_.back(); }

 private:
  bool listening(int family, const sockaddr* a, socklen_t length, bool listen_too) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    fds_.push_back(fd);
    return bind(fd, a, length) == 0 && (!listen_too || listen(fd, 64) == 0);
  }
  // A name that begins with a NUL is an abstract socket's, without a NUL at its end.
  bool listening_unix(const std::string& name, bool listen_too) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, name.data(), name.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + name.size() + (name[0] != '\0'));
    return listening(AF_UNIX, reinterpret_cast<const sockaddr*>(&a), length, listen_too);
  }
  void close_all() {
    for (const int fd : fds_) close(fd);
    fds_.clear();
    if (!file_.empty()) unlink(file_.c_str());
    file_.clear();
  }

  std::vector<int> fds_;
  std::string file_, display_;
  int number_ = -1;
};

// What kuku says when the display it is to open a window on says nothing.
std::string silent_display_sentence(const std::string& display) {
  return "kuku: the display DISPLAY=" + display + " did not answer within 2 seconds; try --terminal\n";
}

// kuku started with `args` and no other variable than DISPLAY (and the
// sanitizers'), its output in `log`. Without HOME it would keep its record
// in the real home, were a drill to start: it keeps none.
Child kuku_on_display(const std::string& display, std::vector<std::string> args, const fs::path& log) {
  std::vector<std::string> env = {"DISPLAY=" + display, "LSAN_OPTIONS=detect_leaks=0"};
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    if (const char* v = std::getenv(name)) env.push_back(std::string(name) + "=" + v);
  }
  args.insert(args.begin(), {KUKU_BINARY, "--no-record"});
  return Child(args, env, test::output_to(log.string()));
}

fs::path silent_log() { return fs::temp_directory_path() / ("kuku-silent-" + std::to_string(getpid()) + ".log"); }

TEST(WindowWithoutDisplay, AutomaticChoiceRunsInTheTerminal) {
  const SilentDisplay silent(SilentDisplay::Kind::Abstract);
  ASSERT_FALSE(silent.display().empty()) << "no free display number for a silent display";
  const std::string envs[] = {"DISPLAY=:4242 WAYLAND_DISPLAY=", "DISPLAY= WAYLAND_DISPLAY=bogus",
                              "DISPLAY=" + silent.display() + " WAYLAND_DISPLAY="};
  for (const std::string& env : envs) {
    SCOPED_TRACE(env);
    e2e::TmuxPane pane(80, 25, "env " + env + " " KUKU_BINARY);
    EXPECT_TRUE(pane.wait_for([](const e2e::Grid& g) { return g.contains("Ｆ１：終了"); }, 30s))
        << "no drill in the terminal";
  }
}

TEST(WindowWithoutDisplay, WindowAskedSaysSoAndExitsWithStatus2) {
  const std::pair<const char*, const char*> cases[] = {
      {"-u DISPLAY -u WAYLAND_DISPLAY", "kuku: there is no display to open a window on"},
      {"-u WAYLAND_DISPLAY DISPLAY=:4242", "kuku: cannot open the display DISPLAY=:4242; try --terminal\n"},
      {"-u DISPLAY WAYLAND_DISPLAY=bogus", "kuku: cannot open the display WAYLAND_DISPLAY=bogus; try --terminal\n"},
      // Quoted with nothing in it acting on the terminal, and cut when long.
      {"-u WAYLAND_DISPLAY DISPLAY=$(printf ':4242\\033]0;t\\007')",
       "kuku: cannot open the display DISPLAY=:4242\\x1B]0;t\\x07; try --terminal\n"},
      {"-u WAYLAND_DISPLAY DISPLAY=$(head -c 10000 /dev/zero | tr '\\0' x)",
       "kuku: cannot open the display DISPLAY=xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...; try --terminal\n"},
  };
  for (const auto& [env, said] : cases) {
    const std::string out = output_of(std::string("env ") + env + " " KUKU_BINARY " --window 2>&1; echo \"status $?\"", 5);
    EXPECT_EQ(out.rfind(said, 0), 0u) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << "one line, then the status: " << out;
    EXPECT_NE(out.find("status 2"), std::string::npos) << out;
  }
}

// A display that takes the connection and never answers, on each kind of
// socket Xlib connects to and in each way DISPLAY names them: given up with
// one sentence and status 2.
TEST(WindowWithoutDisplay, ASilentDisplayIsGivenUpWithOneSentenceAndStatus2) {
  struct Case {
    SilentDisplay::Kind kind;
    const char *before, *after;  // DISPLAY around the display's number
  };
  const Case cases[] = {{SilentDisplay::Kind::Abstract, ":", ""},
                        {SilentDisplay::Kind::Abstract, "unix:", ".0"},
                        {SilentDisplay::Kind::File, ":", ".0"},
                        {SilentDisplay::Kind::Tcp, "127.0.0.1:", ""}};
  for (const Case& c : cases) {
    const SilentDisplay silent(c.kind);
    ASSERT_FALSE(silent.display().empty()) << "no free display number for a silent display";
    const std::string display = c.before + std::to_string(silent.number()) + c.after;
    SCOPED_TRACE(display);
    Child kuku = kuku_on_display(display, {"--window"}, silent_log());
    ASSERT_TRUE(kuku.started());
    EXPECT_EQ(kuku.wait(30s), 2);
    EXPECT_EQ(test::read_file(silent_log().string()), silent_display_sentence(display));
    fs::remove(silent_log());
  }
}

// A real server stopped after it started: its socket still takes the
// connection, and nothing answers.
TEST_F(WindowEndToEnd, AStoppedServerIsGivenUpWithOneSentence) {
  start_x();
  xvfb_->signal(SIGSTOP);
  Child kuku = kuku_on_display(display_, {"--window"}, log());
  ASSERT_TRUE(kuku.started());
  EXPECT_EQ(kuku.wait(30s), 2);
  xvfb_->signal(SIGCONT);
  EXPECT_EQ(log_text(), silent_display_sentence(display_));
}

// Each signal ends kuku with its own status while it waits on a silent
// display, with the window asked for or chosen by itself.
TEST(WindowWithoutDisplay, SignalsEndTheWaitOnASilentDisplayWithTheirStatus) {
  struct Case {
    int signo, status;
  };
  const Case signals[] = {{SIGTERM, 143}, {SIGHUP, 129}, {SIGINT, 130}};
  for (const Case& c : signals) {
    for (const auto& args : {std::vector<std::string>{"--window"}, std::vector<std::string>{}}) {
      SCOPED_TRACE(std::string(strsignal(c.signo)) + (args.empty() ? ", the automatic choice" : ", --window"));
      const SilentDisplay silent(SilentDisplay::Kind::Abstract);
      ASSERT_FALSE(silent.display().empty()) << "no free display number for a silent display";
      Child kuku = kuku_on_display(silent.display(), args, silent_log());
      ASSERT_TRUE(kuku.started());
      // Waiting once it has connected and sent its first request.
      pollfd p{silent.listener(), POLLIN, 0};
      ASSERT_EQ(poll(&p, 1, 30000), 1) << "kuku did not connect to the display";
      const int connection = accept4(silent.listener(), nullptr, nullptr, SOCK_CLOEXEC);
      ASSERT_GE(connection, 0);
      char request[12];
      std::size_t got = 0;
      for (pollfd r{connection, POLLIN, 0}; got < sizeof request && poll(&r, 1, 30000) == 1;) {
        const ssize_t n = read(connection, request + got, sizeof request - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
      }
      EXPECT_EQ(got, sizeof request) << "kuku sent no connection setup";
      kuku.signal(c.signo);
      EXPECT_EQ(kuku.wait(30s), c.status);
      close(connection);
      EXPECT_EQ(test::read_file(silent_log().string()), "");
      fs::remove(silent_log());
    }
  }
}

// A sound server that stops answering costs the drill its bells, never a
// key or a signal: a wrong answer rings while the server is stalled, and the
// final key or SIGTERM is obeyed while the audio device's close still waits
// on it. The stalls: PulseAudio of the test's own stopped (SIGSTOP) as the
// bell starts, and SDL's disk driver taking ten minutes per period; either
// outlasts the test, so a kuku that waited on the device would never end.
class StalledSound : public WindowEndToEnd {
 protected:
  void TearDown() override {
    if (server_) server_->signal(SIGCONT);
    server_.reset();
    WindowEndToEnd::TearDown();
  }
  // PulseAudio with a null sink, its socket and state in the test's folder.
  void start_pulseaudio() {
    const fs::path runtime = dir_ / "pulse", socket = runtime / "native";
    fs::create_directories(runtime);
    server_.emplace(std::vector<std::string>{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                             "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                                             "--log-level=info", "-L", "module-null-sink", "-L",
                                             "module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()},
                    std::vector<std::string>{"HOME=" + dir_.string(), "XDG_RUNTIME_DIR=" + runtime.string()},
                    test::output_to(server_log().string()));
    ASSERT_TRUE(server_->started());
    ASSERT_TRUE(log_says("Daemon startup complete")) << test::read_file(server_log().string());
    sound_env_ = {"SDL_AUDIODRIVER=pulseaudio", "PULSE_SERVER=unix:" + socket.string(),
                  "XDG_RUNTIME_DIR=" + runtime.string()};
  }
  fs::path server_log() const { return dir_ / "pulse.log"; }
  // Waits up to twenty seconds for the server's log to show `what`.
  bool log_says(const std::string& what) {
    for (const auto until = Clock::now() + 20s; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
      if (test::read_file(server_log().string()).find(what) != std::string::npos) return true;
    }
    return false;
  }

  std::optional<Child> server_;
};

struct Stall {
  const char* name;
  bool pulseaudio;     // else the disk driver's long period
  bool resumed;        // the server goes on before the end
  int end_signal;      // 0: the final key ends it
};

class StalledSoundCase : public StalledSound, public ::testing::WithParamInterface<Stall> {};

TEST_P(StalledSoundCase, TheDrillGoesOnAndEndsAtOnce) {
  const Stall& c = GetParam();
  start_x();
  if (c.pulseaudio) {
    ASSERT_NO_FATAL_FAILURE(start_pulseaudio());
  } else {
    sound_env_ = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio().string(), "SDL_DISKAUDIODELAY=600000"};
  }
  start_kuku();
  std::optional<Question> q;
  ASSERT_TRUE(shot_when([&](const Shot& x) { return (q = question_in(x, YELLOW)).has_value(); }));

  // A wrong answer: the bell's stream is made, and the server stops.
  keys(main_keys(wrong_answer(q->left * q->right)) + " Return");
  if (c.pulseaudio) {
    ASSERT_TRUE(log_says("Created input")) << "no stream for the bell: " << test::read_file(server_log().string());
    server_->signal(SIGSTOP);
  }
  const auto red = [&](const Shot& x) { return question_in(x, RED).has_value(); };
  ASSERT_TRUE(shot_when(red)) << "the question was not repainted in red";

  // Another wrong answer, the server still stalled: the flash, and the red
  // repaint after it. (That no bell waits on a stalled device again is the
  // beeper's own test.)
  keys(main_keys(wrong_answer(q->left * q->right, 2)) + " Return");
  ASSERT_TRUE(shot_when([&](const Shot& x) { return !red(x); })) << "no flash at the second wrong answer";
  ASSERT_TRUE(shot_when(red)) << "the question was not repainted in red again";

  keys("F1 shift+y");
  ASSERT_TRUE(shot_when([&](const Shot& x) {
    return digit_at(x, drill::SCORE_ONES_COLUMN, YELLOW) == 0 && x.machine(1, 0) == BLACK;
  })) << "no score of 0 appeared";
  // The device is closed a while after the last bell: the end comes once kuku
  // has asked for that close, which then waits on the stalled server.
  ASSERT_TRUE(waits_without_a_time_limit(kuku_->pid())) << "kuku did not close the audio device";
  if (c.resumed) server_->signal(SIGCONT);

  if (c.end_signal != 0) {
    kuku_->signal(c.end_signal);
  } else {
    keys("space");
  }
  EXPECT_EQ(kuku_->wait(30s), c.end_signal != 0 ? 128 + c.end_signal : 0)
      << "kuku did not end while its sound device was stalled";
  kuku_.reset();
  EXPECT_EQ(log_text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, StalledSoundCase,
    ::testing::Values(Stall{"pulseaudio_stopped_final_key", true, false, 0},
                      Stall{"pulseaudio_stopped_sigterm", true, false, SIGTERM},
                      Stall{"pulseaudio_resumed_final_key", true, true, 0},
                      Stall{"disk_minute_period_final_key", false, false, 0},
                      Stall{"disk_minute_period_sigterm", false, false, SIGTERM}),
    [](const ::testing::TestParamInfo<Stall>& i) { return std::string(i.param.name); });

}  // namespace
