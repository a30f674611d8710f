// How large a new window is. The picture is shown at any size (the scaler
// keeps it sharp and even), so a window opens as large as the desktop's
// usable area holds it with its frame, or at the scale asked for where that
// fits; never smaller than the machine's 640 x 400.
#pragma once

#include <algorithm>
#include <cmath>

#include "pc98/screen.h"
#include "view/scaler.h"

namespace host::window {

struct Opening {
  int width, height;  // the window's inside, in window pixels
  bool lowered;       // the scale asked for did not fit
  friend bool operator==(const Opening&, const Opening&) = default;
};

// `wanted` machine pixels to a desktop pixel (0: the largest that fits),
// `desktop_scale` window pixels to a desktop pixel (2 on a desktop at 200 %).
inline Opening opening_size(double wanted, double desktop_scale, int usable_width, int usable_height, int frame_width,
                            int frame_height) {
  constexpr int w = pc98::GRAPHICS_WIDTH, h = pc98::GRAPHICS_HEIGHT;
  const view::Rect room = view::fit_picture(usable_width - frame_width, usable_height - frame_height);
  Opening o{std::max(w, room.width), std::max(h, room.height), false};
  if (wanted > 0) {
    const int ww = static_cast<int>(std::lround(w * wanted * desktop_scale));
    const int wh = static_cast<int>(std::lround(h * wanted * desktop_scale));
    if (ww <= o.width && wh <= o.height) return {std::max(w, ww), std::max(h, wh), false};
    o.lowered = true;
  }
  return o;
}

}  // namespace host::window
