// How large a new window is. The picture is shown at any size (the scaler
// keeps it sharp and even), so a window opens as large as the desktop's
// usable area holds it with its frame (or at a whole scale nearly as large),
// or at the scale asked for where that fits; never smaller than the
// machine's 640 x 400.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "host/window/window_frontend.h"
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
// A scale that does not fit opens as the window does without one; without
// one, the window opens at a whole scale where it is nearly as large
// (view::WHOLE_SCALE_SHARE_EIGHTHS).
inline Opening opening_size(double wanted, double desktop_scale, int usable_width, int usable_height, int frame_width,
                            int frame_height) {
  constexpr int w = pc98::GRAPHICS_WIDTH, h = pc98::GRAPHICS_HEIGHT;
  const view::Rect largest = view::fit_picture(usable_width - frame_width, usable_height - frame_height);
  if (wanted > 0) {
    const int ww = static_cast<int>(std::lround(w * wanted * desktop_scale));
    const int wh = static_cast<int>(std::lround(h * wanted * desktop_scale));
    if (ww <= std::max(w, largest.width) && wh <= std::max(h, largest.height)) {
      return {std::max(w, ww), std::max(h, wh), false};
    }
  }
  const int whole = largest.width / w;
  if (whole >= 1 && whole * w * 8 >= largest.width * view::WHOLE_SCALE_SHARE_EIGHTHS) {
    return {whole * w, whole * h, wanted > 0};
  }
  return {std::max(w, largest.width), std::max(h, largest.height), wanted > 0};
}

// The line on stderr for a `wanted` scale lowered to a window `opened_width`
// pixels wide, in --scale's own terms: a scale within its range, rounded
// down so that it never names more than the window shows.
inline std::string lowered_line(double wanted, int opened_width, double desktop_scale) {
  const double least = OPTIONS[0].least;
  static_assert(OPTIONS[0].name == SCALE);
  // A hair over the quotient first: 1728 / 640 must give 2.70, not 2.69.
  const double shown = std::floor(100.0 * opened_width / (pc98::GRAPHICS_WIDTH * desktop_scale) + 1e-6) / 100;
  char line[160];
  if (shown >= least) {
    std::snprintf(line, sizeof line, "kuku: --scale %g does not fit on this screen; the window opens at scale %g\n",
                  wanted, shown);
  } else {
    std::snprintf(line, sizeof line,
                  "kuku: --scale %g does not fit on this screen, nor does even --scale %g; the window opens at the "
                  "largest size that fits\n",
                  wanted, least);
  }
  return line;
}

}  // namespace host::window
