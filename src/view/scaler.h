// The 640 x 400 picture at any size. Each output pixel takes the colours of
// the machine pixels it covers, weighted by the area it covers of each and
// mixed in linear light. At a whole scale every output pixel lies in one
// machine pixel, so the picture is the nearest-neighbour one exactly; at any
// other scale only the pixels on a machine pixel's edge are mixed, so edges
// stay sharp, every one-pixel stroke comes out equally wide, and the
// one-pixel checkerboard keeps the even colour it stands for instead of
// breaking into stripes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/compositor.h"

namespace view {

// How an output pixel's four bytes are laid out.
enum class PixelOrder {
  XRGB,  // one 32-bit word 0xFFRRGGBB (SDL's RGB888 and ARGB8888)
  RGBA,  // the bytes R, G, B, 0xFF in memory (a canvas's ImageData)
};

// Where to draw: `width` x `height` pixels of 4 bytes, rows `pitch` bytes
// apart. The picture fills it wholly; nothing outside it is touched.
struct Target {
  void* pixels;
  int width, height;
  std::ptrdiff_t pitch;
  PixelOrder order;
};

struct Rect {
  int x, y, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest picture of the machine's shape (16:10) that an area of
// `width` x `height` holds, centred in it; at least 1 x 1.
Rect fit_picture(int width, int height);

class Scaler {
 public:
  // Draws `frame` into `to`. The weights are worked out again only when the
  // size changes.
  void draw(const PixelFrame& frame, const Target& to);

 private:
  // The weights of one axis: for each run of output pixels, the source
  // pixels it mixes.
  struct Span {
    std::uint32_t length;  // output pixels alike (more than 1 only when unmixed)
    std::uint16_t first;   // the first source pixel
    std::uint16_t taps;    // how many source pixels are mixed
    std::uint32_t weights; // index of the first weight of the taps
  };
  struct Axis {
    int out = 0;
    std::vector<Span> spans;
    std::vector<std::uint16_t> weights;  // in 1/4096, summing to 4096 per span
  };

  static Axis weigh(int out, int in);
  // One output row from the source row in packed_ and linear_.
  void write_row(std::uint32_t* out, PixelOrder order) const;

  Axis across_, down_;
  // One source row as output pixels and in linear light (3 channels).
  std::vector<std::uint32_t> packed_;
  std::vector<std::uint16_t> linear_;
  std::vector<std::uint32_t> mixed_;  // rows mixed from several source rows, accumulated
};

}  // namespace view
