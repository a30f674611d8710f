// Whole-process figures of kuku --window on the X display in DISPLAY:
//   kuku_window_session_bench KUKU [RUNS [OTHER_KUKU]]
// The time from starting the program to its first complete frame (the
// question's wedge drawn in yellow), over RUNS starts (10 by default), and
// by turns with them the time from starting xclock to its window's map, the
// least a window of Xlib's own takes (with OTHER_KUKU, another build started
// by turns with both, each taking the lead in turn, and its first frame
// too); then one session: the wake-ups of all
// its threads in 10 s of waiting for a key after a refused key's bell, and
// its peak resident memory over start-up, a wrong answer with its two bells,
// F1, Y and the final key, beside xclock's shown for as long.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

double now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// `program` (looked for in PATH), its stderr put away where `quiet`.
pid_t start(const char* program, const char* argument, bool quiet = false) {
  const char* argv[] = {program, argument, nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, program, &actions, nullptr, const_cast<char* const*>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  return failed != 0 ? -1 : pid;
}

// The top-level window named `title` (under a window manager's frame too).
Window find_window(Display* d, Window w, int depth, const char* title = "kuku") {
  char* name = nullptr;
  if (XFetchName(d, w, &name) != 0 && name != nullptr) {
    const bool match = std::strcmp(name, title) == 0;
    XFree(name);
    if (match) return w;
  }
  if (depth == 0) return 0;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n) != 0) {
    for (unsigned i = 0; i < n && found == 0; ++i) found = find_window(d, children[i], depth - 1, title);
    if (children != nullptr) XFree(children);
  }
  return found;
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

// Milliseconds from the start of the program to its first complete frame.
std::optional<double> first_frame(Display* d, const char* kuku, pid_t& pid) {
  const double t0 = now_ms();
  pid = start(kuku, "--window");
  if (pid < 0) return std::nullopt;
  while (now_ms() - t0 < 10000) {
    // Looked for afresh each time: a program may make a window and drop it.
    const Window w = find_window(d, DefaultRootWindow(d), 2);
    if (w != 0) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable && a.width >= 640) {
        // The left wedge's tip, the middle of machine pixel (382, 358), in
        // the picture as large as the window holds.
        const double scale = std::min(a.width / 640.0, a.height / 400.0);
        const int x = (a.width - static_cast<int>(640 * scale)) / 2 + static_cast<int>(382.5 * scale);
        const int y = (a.height - static_cast<int>(400 * scale)) / 2 + static_cast<int>(358.5 * scale);
        if (XImage* img = XGetImage(d, w, x, y, 1, 1, AllPlanes, ZPixmap)) {
          const unsigned long p = XGetPixel(img, 0, 0);
          XDestroyImage(img);
          if ((p & 0xFFFFFF) == 0xFFFF00) return now_ms() - t0;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

// Milliseconds from the start of xclock to its window's map.
std::optional<double> xclock_map(Display* d, pid_t& pid) {
  const double t0 = now_ms();
  pid = start("xclock", nullptr, true);  // it says that the C locale lacks its font's character sets
  if (pid < 0) return std::nullopt;
  while (now_ms() - t0 < 10000) {
    const Window w = find_window(d, DefaultRootWindow(d), 2, "xclock");
    XWindowAttributes a{};
    if (w != 0 && XGetWindowAttributes(d, w, &a) != 0 && a.map_state == IsViewable) return now_ms() - t0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

// Ends the program started as `pid`; its peak resident memory in MB.
double end(pid_t pid) {
  kill(pid, SIGTERM);
  rusage usage{};
  wait4(pid, nullptr, 0, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void print_times(const char* what, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  std::printf("%s: median %.1f ms (%.1f-%.1f ms, %zu runs)\n", what, ms[ms.size() / 2], ms.front(), ms.back(),
              ms.size());
}

// Context switches of all the process's threads so far, and their number.
std::pair<long, int> switches(pid_t pid) {
  long total = 0;
  int threads = 0;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* tasks = opendir(dir.c_str())) {
    while (const dirent* e = readdir(tasks)) {
      if (e->d_name[0] == '.') continue;
      ++threads;
      std::ifstream status(dir + "/" + e->d_name + "/status");
      std::string line;
      while (std::getline(status, line)) {
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
          total += std::atol(line.substr(line.find(':') + 1).c_str());
        }
      }
    }
    closedir(tasks);
  }
  return {total, threads};
}

void keys(const std::string& names) {
  const std::string command = "xdotool key --delay 120 " + names;  // to the window in focus: kuku's
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not type %s\n", names.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s KUKU [RUNS]\n", argv[0]);
    return 2;
  }
  const char* kuku = argv[1];
  const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  const char* other = argc > 3 ? argv[3] : nullptr;
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  XSetErrorHandler(ignore_errors);  // the window may go while it is looked at

  std::vector<double> frames, other_frames, maps;
  const int programs = other != nullptr ? 3 : 2;
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < programs; ++k) {
      // Run i begins with program i: none is always the first after a pause.
      const int which = (i + k) % programs;
      pid_t pid = -1;
      if (which == programs - 1) {
        const auto map = xclock_map(d, pid);
        if (pid > 0) end(pid);
        if (!map) {
          std::fprintf(stderr, "xclock did not map its window\n");
          return 1;
        }
        maps.push_back(*map);
        continue;
      }
      const auto ms = first_frame(d, which == 0 ? kuku : other, pid);
      if (pid > 0) end(pid);
      if (!ms) {
        std::fprintf(stderr, "no first frame\n");
        return 1;
      }
      (which == 0 ? frames : other_frames).push_back(*ms);
    }
  }
  print_times("first complete frame", frames);
  if (other != nullptr) print_times("first complete frame of the other build, by turns with it", other_frames);
  print_times("xclock's map, by turns with it", maps);

  pid_t pid = -1;
  const double session_start = now_ms();
  if (!first_frame(d, kuku, pid)) return 1;
  keys("a");  // a refused key: one bell
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const auto [before, threads] = switches(pid);
  std::this_thread::sleep_for(std::chrono::seconds(10));
  const long after = switches(pid).first;
  std::printf("waiting for a key after a bell: %ld wake-ups in 10 s, %d threads\n", after - before, threads);
  keys("9 9 Return");
  std::this_thread::sleep_for(std::chrono::seconds(1));
  keys("F1 shift+y space");
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double session_ms = now_ms() - session_start;
  std::printf("peak resident memory of a session: %.1f MB (exit status %d)\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  pid_t clock = -1;
  if (!xclock_map(d, clock)) return 1;
  std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<long>(session_ms)));
  std::printf("xclock's, shown as long: %.1f MB\n", end(clock));
  XCloseDisplay(d);
  return 0;
}
