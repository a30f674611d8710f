// kuku's entry for the window: kuku-window, found beside this program (in
// the build tree) or in ../libexec/kuku (installed), started in this
// process's place with the same arguments.
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <system_error>

#include "host/window/window_frontend.h"

namespace host::window {

namespace {

// Found from this program's own file, never from PATH or the environment, so
// nothing outside the installation decides what runs.
std::optional<std::filesystem::path> window_program() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const std::filesystem::path dir = self.parent_path();
  for (const std::filesystem::path& program :
       std::array<std::filesystem::path, 2>{dir / KUKU_WINDOW_PROGRAM, dir / KUKU_WINDOW_INSTALLED_FROM_BIN}) {
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return std::nullopt;
}

bool can_hand_over() { return display_named() && window_program().has_value(); }

void hand_over(const Settings& settings, const Program&) {
  // execv takes its arguments as not const for C's sake; it does not change them.
  if (const auto program = window_program()) execv(program->c_str(), const_cast<char* const*>(settings.argv));
  throw Unavailable("the window front end is not installed with this kuku; try --terminal");
}

}  // namespace

const FrontEnd HAND_OVER = front_end(can_hand_over, hand_over);

}  // namespace host::window
