// Running commands and reading files, for tests that drive the real
// programs: one way to do each, for every test.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace test {

struct CommandResult {
  std::string output;  // standard output only
  int status = -1;     // the exit status, or 128 + the signal that ended it
};

// Runs a shell command line to its end and gives what it wrote and how it ended.
inline CommandResult run_command(const std::string& command) {
  CommandResult r;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) r.output.append(buffer.data(), n);
  const int status = pclose(p);
  if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) r.status = 128 + WTERMSIG(status);
  return r;
}

// A command's standard output, the command bounded by `timeout` seconds and
// its standard error dropped.
inline std::string output_of(const std::string& command, int timeout = 10) {
  return run_command("timeout " + std::to_string(timeout) + " " + command + " 2>/dev/null").output;
}

// The whole file, or nothing when it cannot be read.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace test
