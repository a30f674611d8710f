// The 640 x 400 picture at any size. Each output pixel takes the colours of
// the machine pixels it covers, weighted by the area it covers of each and
// mixed in linear light. At a whole scale every output pixel lies in one
// machine pixel, so the picture is the nearest-neighbour one exactly; at any
// other scale only the pixels on a machine pixel's edge are mixed, so edges
// stay sharp and every one-pixel stroke comes out equally wide. A one-pixel
// checkerboard cannot keep its squares at such a scale (they would come out
// of two sizes, in bands and lattices), so there the graphics layer's are
// drawn in the even colour they stand for. The text layer's pixels are never
// taken for one: the diagonal strokes of a character cross as a
// checkerboard's squares do, and are drawn as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

// Where to draw a picture a band of rows at a time, for a window sent its
// picture as it is drawn: the picture is `width` x `height`; `band` holds
// `rows` of its rows, `pitch` bytes apart. Each time the band is full, and
// after the last row drawn, `send(first, end)` is given the picture's rows
// [first, end) the band holds, and returns where the rows after them go
// (room for `rows` rows again): the same band, or another, in which case the
// band sent must keep what it holds until the next is full. Nothing outside
// the bands is touched.
struct Bands {
  void* band;
  int width, height, rows;
  std::ptrdiff_t pitch;
  PixelOrder order;
  std::function<void*(int first, int end)> send;
};

struct Rect {
  int x, y, width, height;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest picture of the machine's shape (16:10) that an area of
// `width` x `height` holds, centred in it; at least 1 x 1.
Rect fit_picture(int width, int height);

// At a whole number of output pixels to a machine pixel each one is a square
// of them; at any other, neighbours mix and the small text softens. So the
// window opens, and the page sizes its canvas, at the largest whole scale
// where its picture is at least seven eighths (87.5 %) as wide as the
// largest that fits: 1440 x 900 takes 2 (1280 x 800), 1920 x 1080 keeps 2.7
// (2 would be 74 %).
constexpr int WHOLE_SCALE_SHARE_EIGHTHS = 7;

namespace scaling {

// A colour in linear light, 0..65535 a channel.
struct Light {
  std::uint32_t r, g, b;
};

// A source row decoded: its colours, the checkerboard drawn as its colour;
// its light is worked out only where pixels of two colours are mixed.
struct SourceRow {
  const std::uint32_t* colours;
  const std::uint32_t* pixels;
  const std::uint8_t* marks;  // or none, where checkerboards are kept
  std::uint32_t colour(int x) const { return colours[x]; }
  Light light(int x) const;
  // The first pixel from x on that is not of colour c (the row's width
  // where there is none), its colour in `next`.
  int run_end(int x, std::uint32_t c, std::uint32_t& next) const;
};

}  // namespace scaling

class Scaler {
 public:
  // Output rows [first, end), none where first == end.
  struct Rows {
    int first, end;
    friend bool operator==(const Rows&, const Rows&) = default;
  };
  // Draws `frame` into `to`. The weights are worked out again only when the
  // size changes.
  void draw(const PixelFrame& frame, const Target& to);
  // The same, where `to` still holds what this scaler drew last, there: only
  // the rows the change from the frame redrawn last reaches are drawn, and
  // returned. Drawn wholly after draw() or where `to` is not the target
  // drawn last.
  Rows redraw(const PixelFrame& frame, const Target& to);
  // The same, a band at a time, where what the bands were sent to holds the
  // picture this scaler sent there last, at the same size: only the rows
  // the change reaches are drawn and sent. All are, after forget() or at
  // another size.
  Rows redraw(const PixelFrame& frame, const Bands& to);
  // The target no longer holds what was drawn: the next redraw draws all.
  void forget() { previous_.clear(); }

 private:
  // The weights of one axis: for each run of output pixels, the source
  // pixels it mixes.
  struct Span {
    std::uint32_t length;  // output pixels alike (more than 1 only when unmixed)
    std::uint32_t at;      // the first of them
    std::uint16_t first;   // the first source pixel
    std::uint16_t taps;    // how many source pixels are mixed
    std::uint32_t weights; // index of the first weight of the taps
  };
  struct Axis {
    int out = 0;
    std::vector<Span> spans;
    std::vector<std::uint16_t> weights;  // in 1/4096, summing to 4096 per span
    // For each edge between source pixels (0 to 640): the first span
    // reaching past it, and the first lying wholly after it.
    std::vector<std::uint32_t> reaching, after;
  };

  static Axis weigh(int out, int in);
  // Where the rows go: one target that holds them all, or bands. Drawing
  // in bands is a code path of its own, left out of a program (the page)
  // that never draws in bands.
  struct Out {
    std::uint8_t* band;
    int width, height, rows;
    std::ptrdiff_t pitch;
    const std::function<void*(int, int)>* send;  // none for one target
  };
  template <PixelOrder order, bool banded>
  Rows draw_in(const PixelFrame& frame, const Out& to, bool kept);
  template <bool banded>
  Rows draw_as(const PixelFrame& frame, const Out& to, PixelOrder order, bool redrawing, bool same_target);
  // Keeps the source rows the last draw found changed, for a redraw to come.
  void keep(const PixelFrame& frame);
  // One output row from a source row (or source rows mixed).
  template <PixelOrder order, class Row>
  void write_row(std::uint32_t* __restrict out, const Row& row) const;
  // A source row, decoded once for every row alike.
  struct Decoded {
    int kind = -1;
    std::uint64_t used = 0;
    std::vector<std::uint32_t> colours;
    scaling::SourceRow row{};
  };
  const Decoded& decoded(const PixelFrame& frame, int row);
  void find_checkerboards(const PixelFrame& frame, int first, int end);
  void sort_rows(const PixelFrame& frame);

  // An output row already drawn in this frame, and what it was drawn from.
  struct Drawn {
    int first_kind = -1, second_kind = -1;
    std::uint32_t weight = 0;
    const std::uint8_t* row = nullptr;
  };

  Axis across_, down_;
  // Enough for every source row an output row mixes, and the next.
  std::vector<Decoded> decoded_;
  std::vector<scaling::SourceRow> sources_;  // those an output row mixes
  std::uint64_t uses_ = 0;
  bool flatten_ = false;  // checkerboards drawn as their colour
  std::vector<std::uint8_t> checker_;  // per pixel: 0, or its checkerboard neighbour (1 left, 2 right)
  // Per source row: rows alike (same pixels, same checkerboard) share a kind.
  std::vector<int> kind_;
  std::vector<Drawn> drawn_;
  std::size_t next_drawn_ = 0;
  // The frame drawn last, and where; the source rows the last draw found
  // changed.
  std::vector<std::uint32_t> previous_;
  Rows changed_{0, 0};
  Target last_{};
  bool last_banded_ = false;
  bool last_flatten_ = false;
};

}  // namespace view
