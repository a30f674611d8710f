#include "window_program.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <system_error>

namespace kuku {

void hand_over_to_window_program(char** argv) {
  // Found from this program's own file, never from PATH or the environment,
  // so nothing outside the installation decides what runs.
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return;
  const std::filesystem::path dir = self.parent_path();
  const std::array<std::filesystem::path, 2> candidates = {dir / KUKU_WINDOW_PROGRAM,
                                                           dir / KUKU_WINDOW_INSTALLED_FROM_BIN};
  for (const std::filesystem::path& program : candidates) {
    if (access(program.c_str(), X_OK) == 0) execv(program.c_str(), argv);
  }
}

}  // namespace kuku
