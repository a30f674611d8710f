#include "pc98/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/scripted/scripted_host.h"
#include "pc98/machine.h"

namespace {

std::vector<pc98::KeyCode> drain(pc98::KeyBuffer& b) {
  std::vector<pc98::KeyCode> out;
  while (const auto k = b.pop()) out.push_back(*k);
  return out;
}

TEST(KeyBuffer, KeepsTheFirstSixteenKeysInOrderAndDropsTheRest) {
  pc98::KeyBuffer b;
  std::vector<pc98::KeyCode> kept;
  for (pc98::KeyCode k = 1; k <= 20; ++k) {
    EXPECT_EQ(b.push(k), k <= 16) << k;
    if (k <= 16) kept.push_back(k);
  }
  EXPECT_TRUE(b.full());
  EXPECT_EQ(drain(b), kept);
  EXPECT_TRUE(b.empty());
}

TEST(KeyBuffer, TakesKeysAgainAsTheyAreReadAcrossItsEnd) {
  pc98::KeyBuffer b;
  // Round and round the ring: each read makes room for exactly one more key.
  for (pc98::KeyCode k = 1; k <= 16; ++k) b.push(k);
  for (pc98::KeyCode k = 17; k <= 50; ++k) {
    ASSERT_EQ(b.pop(), static_cast<pc98::KeyCode>(k - 16));
    EXPECT_TRUE(b.push(k));
    EXPECT_FALSE(b.push(0xFFFF));
  }
  EXPECT_EQ(b.size(), 16u);
  EXPECT_EQ(b.pop(), 35);
  b.clear();
  EXPECT_FALSE(b.pop().has_value());
}

// The machine reads its own buffer first: twenty keys typed ahead leave the
// first sixteen, then the host's next key is read.
TEST(MachineKeyboard, ReadsTheSixteenKeysTypedAheadThenTheHostsNext) {
  host::ScriptedHost host{0x4242};
  pc98::Machine m(host);
  for (pc98::KeyCode k = 1; k <= 20; ++k) m.keyboard().push(k);
  for (pc98::KeyCode k = 1; k <= 16; ++k) ASSERT_EQ(m.read_key(), k);
  EXPECT_EQ(m.read_key(), 0x4242);
  EXPECT_EQ(host.keys_left(), 0u);
}

}  // namespace
