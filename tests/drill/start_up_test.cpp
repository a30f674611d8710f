/*
 * Tests the state the drill is in right after start-up, before any key is read. The fixture sets
 * the scripted clock, runs the start-up once and leaves the machine and timer for each test to
 * inspect. Ticks, pixels and labels are checked against values written here, and the text screen
 * as a whole against a recorded file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "drill/program.h"
#include "drill/start_up_screen.h"
#include "support/machine_rig.h"

namespace {

using test::attr_at;
using test::text_at;

struct StartUp : ::testing::Test {
  // The rig stays first: members are initialised in order, and both the timer and the screen
  // reference are taken from it.
  test::Rig rig;
  services::TickTimer timer{rig.host};
  const pc98::Screen& s = rig.m.screen();
  void SetUp() override {
    // The clock must be set before start-up, which takes its seconds as the first tick count.
    rig.host.set_time_of_day(test::START_UP_TIME);
    drill::start_up(rig.m, timer);
  }
};

TEST_F(StartUp, SeedsTheTickCounterWithTheClockSecondsAndStartsIt) {
  EXPECT_EQ(timer.tick_read(), 47u);
  EXPECT_TRUE(timer.running());
  rig.host.advance_ms(1000);
  EXPECT_EQ(timer.tick_read(), 147u);
}

TEST_F(StartUp, PaintsTheCheckerboardTheBoxAndItsWedges) {
  // Not a colour but a marker: the expected value is worked out from the coordinates, so (639,
  // 399), with the even sum 1038, is black.
  constexpr int CHECKER = -1;  // colour 1 where x + y is odd, else black
  struct Pixel {
    int x, y, colour;
  };
  const Pixel pixels[] = {
      {0, 0, 0},     {1, 0, 1},     {0, 1, 1},     {1, 1, 0},       {382, 358, 6},   {600, 361, 6},
      {391, 352, 0}, {591, 367, 0}, {500, 360, 0}, {390, 353, 6},   {592, 366, 6},   {385, 361, 6},
      {386, 362, 6}, {381, 360, CHECKER}, {601, 360, CHECKER}, {381, 361, CHECKER}, {390, 352, CHECKER},
      {382, 357, CHECKER}, {386, 363, CHECKER}, {639, 399, CHECKER}, {638, 399, CHECKER}, {320, 351, CHECKER},
  };
  for (const Pixel& p : pixels) {
    const int want = p.colour == CHECKER ? (p.x + p.y) % 2 : p.colour;
    EXPECT_EQ(s.pixel(p.x, p.y), want) << p.x << "," << p.y;
  }
  // The wedge on the left: column 390 spans 353-366, 386 spans 357-362, 382-385 span 358-361.
  const auto yellow_run = [&](int x) {
    int n = 0;
    for (int y = 340; y < 380; ++y) n += s.pixel(x, y) == 6;
    return n;
  };
  EXPECT_EQ(yellow_run(390), 14);
  EXPECT_EQ(yellow_run(386), 6);
  EXPECT_EQ(yellow_run(382), 4);
  // The right wedge mirrors the left about x = 491, so 598 matches 384 and 592 matches 390.
  EXPECT_EQ(yellow_run(598), 4);
  EXPECT_EQ(yellow_run(592), 14);
  EXPECT_EQ(yellow_run(391), 0);
}

TEST_F(StartUp, WritesTheFourLabelsInTheirColours) {
  EXPECT_EQ(text_at(s, 50, 23, 20), "答えを入れて下さい。");
  EXPECT_EQ(text_at(s, 1, 22, 12), "せいかい数：");
  EXPECT_EQ(text_at(s, 1, 23, 12), "まちがい数：");
  EXPECT_EQ(text_at(s, 1, 25, 10), "Ｆ１：終了");
  EXPECT_EQ(text_at(s, 13, 23, 37), std::string(37, ' '));  // the two labels of row 23 do not meet
  // The top three bits hold the colour: 0xE1 is white and 0x41 red. 0xE5 adds the reverse bit,
  // which must end with the label at column 10.
  for (int c = 50; c <= 69; ++c) EXPECT_EQ(attr_at(s, c, 23), 0xE1);
  for (int c = 1; c <= 12; ++c) EXPECT_EQ(attr_at(s, c, 22), 0xE1);
  for (int c = 1; c <= 12; ++c) EXPECT_EQ(attr_at(s, c, 23), 0x41);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(attr_at(s, c, 25), 0xE5);
  EXPECT_EQ(attr_at(s, 11, 25), 0xE1);
  EXPECT_FALSE(s.cursor_visible);
  EXPECT_FALSE(s.function_keys_shown);
}

// The dump holds characters and attributes but no pixels, so a change in the checkerboard or box
// does not show here.
TEST_F(StartUp, MatchesTheRecordedScreen) {
  // Recorded by make fixtures; a change here on purpose is recorded anew there.
  const std::string dump = test::start_up_screen_dump(rig.m);
  const std::string path = std::string(KUKU_FIXTURES) + "/start_up_screen.txt";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(dump, want.str());
}

}  // namespace
