// The screen as the monitor showed it: the text layer laid over the graphics
// layer, 640 x 400 pixels of 24-bit colour. Any front end that shows pixels
// (a window, a PNG) presents this unchanged.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc98/screen.h"

namespace view {

// The colours of the colour order, as 0xRRGGBB.
inline constexpr std::array<std::uint32_t, 8> PALETTE = {0x000000, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                         0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Blinking text is shown for the first three quarters of each cycle.
inline constexpr std::uint64_t BLINK_CYCLE_MS = 1700;
inline constexpr std::uint64_t BLINK_SHOWN_MS = BLINK_CYCLE_MS * 3 / 4;

// Set above the colour of a pixel the text layer drew: the scaler evens out
// the graphics layer's checkerboard, never the text's strokes.
inline constexpr std::uint32_t FROM_TEXT = 0x01000000;

class PixelFrame {
 public:
  PixelFrame() : pixels_(static_cast<std::size_t>(pc98::GRAPHICS_WIDTH * pc98::GRAPHICS_HEIGHT)) {}
  // 0xRRGGBB.
  std::uint32_t at(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y * pc98::GRAPHICS_WIDTH + x)] & 0xFFFFFF;
  }
  bool from_text(int x, int y) const {
    return (pixels_[static_cast<std::size_t>(y * pc98::GRAPHICS_WIDTH + x)] & FROM_TEXT) != 0;
  }
  // Rows top to bottom, each pixel 0xRRGGBB, with FROM_TEXT where the text
  // layer drew it.
  const std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t* data() { return pixels_.data(); }

 private:
  std::vector<std::uint32_t> pixels_;
};

// Composes the screen as it looks at time_ms (any clock: only the phase of the
// blink depends on it).
void compose_pixels(const pc98::Screen& screen, std::uint64_t time_ms, PixelFrame& frame);

// True when some shown cell blinks, so the picture changes with time alone.
bool has_blinking_text(const pc98::Screen& screen);
// Milliseconds from time_ms until blinking text next appears or disappears.
std::uint64_t ms_to_blink_change(std::uint64_t time_ms);

}  // namespace view
