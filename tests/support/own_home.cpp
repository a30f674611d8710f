// Every test program runs with a home of its own: HOME and XDG_DATA_HOME
// name a folder made for it and removed at its end, so that nothing its
// tests start writes to the home of whoever runs them (kuku keeps a record
// of every drill it plays). A test that gives a program an environment of
// its own gives it a home of its own too, or --no-record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

std::string home;

class OwnHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kuku-test-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a home for the tests");
    home = pattern;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    // Removed at the very end, once every process the tests started has
    // ended (no_process_left.cpp): a kuku still ending keeps its record.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(home, ignored);
    });
  }
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new OwnHome);

}  // namespace
