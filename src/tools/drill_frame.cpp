/*
 * Runs a program on a scripted host until its keys run out, and returns the picture a key-wait
 * callback took on the way.
 */
#include "tools/drill_frame.h"

#include "drill/program.h"
#include "host/scripted/scripted_host.h"

namespace tools {

std::optional<view::PixelFrame> program_frame(const std::function<void(pc98::Machine&)>& program, int second,
                                              const std::vector<pc98::KeyCode>& keys) {
  host::ScriptedHost host;
  host.set_time_of_day({10, 0, second});
  for (const pc98::KeyCode k : keys) host.add_key(k);
  std::optional<view::PixelFrame> shot;
  host.on_key_wait([&](const pc98::Screen& screen, std::size_t keys_read) {
    // With no keys the first wait, at 0 read, already matches; testing shot keeps the first
    // picture if the program waits again at the same count.
    if (keys_read == keys.size() && !shot) {
      shot.emplace();
      view::compose_pixels(screen, 0, *shot);
    }
  });
  try {
    pc98::Machine computer(host);
    program(computer);
  } catch (const host::ScriptExhausted&) {
    // The wait after the last key: the picture is taken.
  }
  return shot;
}

std::optional<view::PixelFrame> drill_frame(int second, const std::vector<pc98::KeyCode>& keys) {
  return program_frame([](pc98::Machine& m) { drill::run_program(m); }, second, keys);
}

}  // namespace tools
