// Where the 640 x 400 picture goes in a window of any size, and how large a
// new window is. The picture is scaled by a whole factor, so every machine
// pixel is a square of equal size (the one-pixel checkerboard stays a
// checkerboard), and centred with black bars.
#pragma once

#include <algorithm>

#include "pc98/screen.h"

namespace host::window {

// The scale a window opens at when none is asked for.
inline constexpr int DEFAULT_SCALE = 2;

struct Viewport {
  int x, y, width, height;
  int scale;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

// The largest whole scale that fits, at least 1: a window smaller than the
// picture (only full screen on a tiny screen can make one) shows its middle.
constexpr Viewport fit(int out_width, int out_height) {
  constexpr int w = pc98::GRAPHICS_WIDTH, h = pc98::GRAPHICS_HEIGHT;
  const int scale = std::max(1, std::min(out_width / w, out_height / h));
  const int width = scale * w, height = scale * h;
  return {(out_width - width) / 2, (out_height - height) / 2, width, height, scale};
}

// The scale of a new window: `wanted` (DEFAULT_SCALE when 0) lowered until
// the window with its frame fits the desktop's usable area; never below 1.
constexpr int opening_scale(int wanted, int usable_width, int usable_height, int frame_width, int frame_height) {
  int scale = wanted > 0 ? wanted : DEFAULT_SCALE;
  while (scale > 1 && (pc98::GRAPHICS_WIDTH * scale + frame_width > usable_width ||
                       pc98::GRAPHICS_HEIGHT * scale + frame_height > usable_height)) {
    --scale;
  }
  return scale;
}

}  // namespace host::window
