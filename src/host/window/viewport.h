// Where the 640 x 400 picture goes in a window of any size: scaled by the
// largest whole factor that fits, so every machine pixel is a square of equal
// size, and centred with black bars. A window smaller than the picture gets
// it shrunk, aspect kept.
#pragma once

#include <algorithm>

#include "pc98/screen.h"

namespace host::window {

struct Viewport {
  int x, y, width, height;
  friend bool operator==(const Viewport&, const Viewport&) = default;
};

constexpr Viewport fit(int out_width, int out_height) {
  constexpr int w = pc98::GRAPHICS_WIDTH, h = pc98::GRAPHICS_HEIGHT;
  const int scale = std::min(out_width / w, out_height / h);
  int width = scale * w, height = scale * h;
  if (scale < 1) {
    width = std::min(out_width, out_height * w / h);
    height = width * h / w;
  }
  return {(out_width - width) / 2, (out_height - height) / 2, width, height};
}

}  // namespace host::window
