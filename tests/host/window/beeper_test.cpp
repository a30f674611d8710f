// The bell's device, stalled: SDL's disk driver taking ten minutes a period
// never plays a bell out, as a sound server that stops answering.
#include "host/window/beeper.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(Beeper, NoBellWaitsOnADeviceAgainOnceABellWasDroppedThere) {
  const std::filesystem::path audio =
      std::filesystem::temp_directory_path() / ("kuku-beeper-" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", audio.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "600000", 1);
  {
    host::window::Beeper beeper(false);
    beeper.start();
    EXPECT_FALSE(beeper.drained()) << "a bell the device has not taken counts as played";
    beeper.drop();
    EXPECT_TRUE(beeper.drained());
    // The next bells are not waited for: the device is known to be stalled.
    for (int bell = 0; bell < 3; ++bell) {
      beeper.start();
      EXPECT_TRUE(beeper.drained()) << "bell " << bell << " after the drop waits on the stalled device";
    }
  }
  std::filesystem::remove(audio);
}

}  // namespace
