// Every test program runs with a home of its own: HOME and XDG_DATA_HOME
// name a folder made for it and removed at its end, so that nothing its
// tests start writes to the home of whoever runs them (kuku keeps a record
// of every drill it plays). A test that gives a program an environment of
// its own gives it a home of its own too, or --no-record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace {

class OwnHome : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "kuku-test-home-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a home for the tests");
    home_ = pattern;
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_DATA_HOME", (home_ + "/.local/share").c_str(), 1);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

 private:
  std::string home_;
};

[[maybe_unused]] const auto* const registered = ::testing::AddGlobalTestEnvironment(new OwnHome);

}  // namespace
