// The size a new window opens at, and the line that tells a lowered scale.
#include "host/window/viewport.h"

#include <gtest/gtest.h>

namespace {

using host::window::Opening;
using host::window::opening_size;

struct Case {
  double wanted, desktop;
  int usable_w, usable_h, frame_w, frame_h;
  Opening expected;
};

void expect_openings(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(opening_size(c->wanted, c->desktop, c->usable_w, c->usable_h, c->frame_w, c->frame_h), c->expected)
        << c->wanted << " at " << c->desktop << " in " << c->usable_w << "x" << c->usable_h << " framed "
        << c->frame_w << "x" << c->frame_h;
  }
}

// The largest 16:10 picture that fits with the frame, or the scale asked for
// (in desktop pixels) where it fits; never under 640 x 400.
TEST(WindowViewport, OpeningSizeFitsTheUsableAreaWithTheFrame) {
  const Case cases[] = {
      {0, 1, 1920, 1080, 0, 0, {1728, 1080, false}},  {0, 1, 1366, 768, 0, 0, {1228, 768, false}},
      {0, 1, 1280, 800, 0, 0, {1280, 800, false}},    {0, 1, 1280, 800, 2, 30, {1232, 770, false}},
      {0, 1, 1366, 741, 2, 27, {1142, 714, false}},   {3, 1, 1920, 1080, 0, 0, {1728, 1080, true}},
      {3, 1, 1920, 1200, 0, 0, {1920, 1200, false}},  {1.5, 1, 1920, 1080, 8, 30, {960, 600, false}},
      {1.5, 2, 3840, 2160, 0, 0, {1920, 1200, false}}, {0, 2, 3840, 2160, 2, 60, {3200, 2000, false}},
      {1, 1, 3840, 2160, 0, 0, {640, 400, false}},   {0, 1, 800, 600, 0, 0, {800, 500, false}},
      {4, 1, 600, 300, 10, 30, {640, 400, true}},    {0.5, 1, 1920, 1080, 0, 0, {640, 400, false}},
  };
  expect_openings(std::begin(cases), std::end(cases));
}

// Common screens, bare and with a frame of 2 x 30: the whole scale below the
// largest where it is at least seven eighths as wide, else the largest.
TEST(WindowViewport, AWholeScaleWhereItIsNearlyAsLarge) {
  const Case cases[] = {
      {0, 1, 1280, 800, 0, 0, {1280, 800, false}},    // 2
      {0, 1, 1280, 800, 2, 30, {1232, 770, false}},   // 1.925; 1 is 52 %
      {0, 1, 1366, 768, 0, 0, {1228, 768, false}},    // 1.92; 1 is 52 %
      {0, 1, 1366, 768, 2, 30, {1180, 738, false}},   // 1.84; 1 is 54 %
      {0, 1, 1440, 900, 0, 0, {1280, 800, false}},    // 2 of 2.25: 89 %
      {0, 1, 1440, 900, 2, 30, {1280, 800, false}},   // 2 of 2.175: 92 %
      {0, 1, 1440, 855, 2, 30, {1280, 800, false}},   // under a panel: 2 of 2.0625, 97 %
      {0, 1, 1536, 864, 0, 0, {1280, 800, false}},    // 2 of 2.16: 93 %
      {0, 1, 1536, 864, 2, 30, {1280, 800, false}},   // 2 of 2.08: 96 %
      {0, 1, 1920, 1080, 0, 0, {1728, 1080, false}},  // 2.7; 2 is 74 %
      {0, 1, 1920, 1080, 2, 30, {1680, 1050, false}}, // 2.625; 2 is 76 %
      {0, 1, 1920, 1200, 0, 0, {1920, 1200, false}},  // 3
      {0, 1, 1920, 1200, 2, 30, {1872, 1170, false}}, // 2.925; 2 is 68 %
      {0, 1, 2560, 1440, 0, 0, {2304, 1440, false}},  // 3.6; 3 is 83 %
      {0, 1, 2560, 1440, 2, 30, {2256, 1410, false}}, // 3.525; 3 is 85 %
      {0, 1, 3840, 2160, 0, 0, {3200, 2000, false}},  // 5 of 5.4: 93 %
      {0, 1, 3840, 2160, 2, 30, {3200, 2000, false}}, // 5 of 5.325: 94 %
      // At 200 % the window's own pixels count: 5 of them, 2.5 desktop pixels.
      {0, 2, 3840, 2160, 2, 60, {3200, 2000, false}},
      {0, 2, 1366, 768, 0, 0, {1228, 768, false}},
      // Just at seven eighths (1280 of 1462), and just under (of 1463).
      {0, 1, 1462, 914, 0, 0, {1280, 800, false}},
      {0, 1, 1463, 915, 0, 0, {1463, 914, false}},
      // Lowered, a scale opens as the window does without one; one that fits is kept.
      {3, 1, 1440, 900, 0, 0, {1280, 800, true}},
      {2.2, 1, 1440, 900, 0, 0, {1408, 880, false}},
  };
  expect_openings(std::begin(cases), std::end(cases));
}

// Within --scale's range, rounded down; below its least, said in words.
TEST(WindowViewport, TheLoweredLineNamesAScaleWithinTheOptionsRange) {
  struct Line {
    double wanted;
    int opened_width;
    double desktop;
    const char* expected;
  };
  const Line lines[] = {
      {3, 1728, 1, "kuku: --scale 3 does not fit on this screen; the window opens at scale 2.7\n"},
      {3, 1280, 1, "kuku: --scale 3 does not fit on this screen; the window opens at scale 2\n"},
      {3, 3200, 2, "kuku: --scale 3 does not fit on this screen; the window opens at scale 2.5\n"},
      {2, 1000, 1.25, "kuku: --scale 2 does not fit on this screen; the window opens at scale 1.25\n"},
      {3, 1232, 1, "kuku: --scale 3 does not fit on this screen; the window opens at scale 1.92\n"},
      {1.5, 1228, 2,
       "kuku: --scale 1.5 does not fit on this screen, nor does even --scale 1; the window opens at the largest size "
       "that fits\n"},
      // 0.997 would be rounded to 1, a scale that does not fit.
      {1.5, 1276, 2,
       "kuku: --scale 1.5 does not fit on this screen, nor does even --scale 1; the window opens at the largest size "
       "that fits\n"},
  };
  for (const Line& l : lines) {
    EXPECT_EQ(host::window::lowered_line(l.wanted, l.opened_width, l.desktop), l.expected)
        << l.wanted << " opened " << l.opened_width << " wide at " << l.desktop;
  }
}

}  // namespace
