/*
 * Checks the tick count against a scripted clock that moves only when told, so each expected value
 * is exact: one tick per 10 ms while the timer runs, added to the value last set.
 */
#include "services/tick_timer.h"

#include <gtest/gtest.h>

#include "host/scripted/scripted_host.h"

namespace {

TEST(TickTimer, CountsAHundredTicksASecondFromWhereItWasSet) {
  host::ScriptedHost h;
  services::TickTimer t(h);
  EXPECT_EQ(t.tick_read(), 0u);
  t.tick_set(47);
  h.advance_ms(5000);  // stopped: nothing counts
  EXPECT_EQ(t.tick_read(), 47u);
  t.timer_start();
  h.advance_ms(1000);
  EXPECT_EQ(t.tick_read(), 147u);
  // 1009 ms is still 100 whole ticks; the next millisecond completes the 101st.
  h.advance_ms(9);
  EXPECT_EQ(t.tick_read(), 147u);
  h.advance_ms(1);
  EXPECT_EQ(t.tick_read(), 148u);
}

TEST(TickTimer, FreezesAfterStop) {
  host::ScriptedHost h;
  services::TickTimer t(h);
  t.timer_start();
  h.advance_ms(2345);
  t.timer_stop();
  EXPECT_EQ(t.tick_read(), 234u);
  h.advance_ms(3'600'000);
  EXPECT_EQ(t.tick_read(), 234u);
}

TEST(TickTimer, CarriesIntoTheHighWordAndWrapsToZero) {
  host::ScriptedHost h;
  services::TickTimer t(h);
  t.tick_set(0x0000FFFF);
  t.timer_start();
  h.advance_ms(10);
  EXPECT_EQ(t.tick_read(), 0x00010000u);
  // Set while running: counting goes on from the new value, so one tick wraps the 32-bit count to
  // 0.
  t.tick_set(0xFFFFFFFF);
  h.advance_ms(10);
  EXPECT_EQ(t.tick_read(), 0u);
  h.advance_ms(30);
  EXPECT_EQ(t.tick_read(), 3u);
  t.tick_reset();
  EXPECT_EQ(t.tick_read(), 0u);
}

}  // namespace
