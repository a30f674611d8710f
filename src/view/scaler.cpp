#include "view/scaler.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

namespace view {

namespace {

constexpr int W = pc98::GRAPHICS_WIDTH, H = pc98::GRAPHICS_HEIGHT;
constexpr int ONE = 4096;  // a whole weight
constexpr int WEIGHT_BITS = 12;

// Whether two rows hold the same bytes (`bytes` a multiple of 64). Every
// frame compares its rows with those beside them and with the frame before,
// megabytes at a large size; the page's C library compares a byte at a time,
// this eight, and looks whether they differed every 64.
bool same_bytes(const void* a, const void* b, std::size_t bytes) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (std::size_t block = 0; block < bytes; block += 64) {
    std::uint64_t differ = 0;
    for (std::size_t i = block; i < block + 64; i += 8) {
      std::uint64_t u = 0, v = 0;
      std::memcpy(&u, x + i, 8);
      std::memcpy(&v, y + i, 8);
      differ |= u ^ v;
    }
    if (differ != 0) return false;
  }
  return true;
}

// sRGB byte -> linear light in 0..65535, and linear light in 1/4096 -> byte.
struct Tables {
  std::array<std::uint16_t, 256> linear{};
  std::array<std::uint8_t, ONE + 1> srgb{};
  Tables() {
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      linear[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::lround(l * 65535));
    }
    for (int i = 0; i <= ONE; ++i) {
      const double l = static_cast<double>(i) / ONE;
      const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
      srgb[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(std::lround(c * 255));
    }
  }
};

// Made before main: looked up for every mixed pixel, with no check that it is.
const Tables TABLES;

template <PixelOrder order>
std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  if constexpr (order == PixelOrder::XRGB) return 0xFF000000u | r << 16 | g << 8 | b;
  if constexpr (std::endian::native == std::endian::little) return 0xFF000000u | b << 16 | g << 8 | r;
  return r << 24 | g << 16 | b << 8 | 0xFFu;
}

std::uint32_t encode(std::uint32_t linear) { return TABLES.srgb[(linear + 8) >> 4]; }

using scaling::Light;
using scaling::SourceRow;

// Whether the eight pixels from `p` are all of the colour `two` holds twice.
bool eight_are(const std::uint32_t* p, std::uint64_t two) {
  std::array<std::uint64_t, 4> eight{};
  std::memcpy(eight.data(), p, sizeof eight);
  return ((eight[0] ^ two) | (eight[1] ^ two) | (eight[2] ^ two) | (eight[3] ^ two)) == 0;
}

std::uint64_t twice(std::uint32_t c) { return std::uint64_t{c} << 32 | c; }

// `count` pixels of colour `c`, eight at a time where it can.
void fill(std::uint32_t* out, std::size_t count, std::uint32_t c) {
  const std::uint64_t two = twice(c);
  const std::array<std::uint64_t, 4> eight{two, two, two, two};
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) std::memcpy(out + i, eight.data(), sizeof eight);
  for (; i < count; ++i) out[i] = c;
}

Light light_of(std::uint32_t p) {
  return {TABLES.linear[p >> 16 & 0xFF], TABLES.linear[p >> 8 & 0xFF], TABLES.linear[p & 0xFF]};
}

std::uint32_t colour_of(const Light& l) { return encode(l.r) << 16 | encode(l.g) << 8 | encode(l.b); }

// Half of one colour and half of another, as a checkerboard of them is seen.
Light halves(std::uint32_t p, std::uint32_t q) {
  const Light a = light_of(p), b = light_of(q);
  return {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
}

// Source rows mixed by their weights, for an output row across their edge:
// `TAPS` of them, or where that is 0, `taps`.
template <int TAPS>
struct MixedRows {
  const SourceRow* rows;
  const std::uint16_t* weights;
  int taps;
  int count() const { return TAPS > 0 ? TAPS : taps; }
  // Rows of one colour at a pixel mix to that colour, as along a row.
  std::uint32_t colour(int x) const {
    const std::uint32_t c = rows[0].colour(x);
    for (int k = 1; k < count(); ++k) {
      if (rows[k].colour(x) != c) return colour_of(light(x));
    }
    return c;
  }
  // As along a source row; eight pixels at a time where every row has them all of c.
  int run_end(int x, std::uint32_t c, std::uint32_t& next) const {
    const std::uint64_t two = twice(c);
    for (; x + 8 <= W; x += 8) {
      bool same = true;
      for (int k = 0; k < count(); ++k) same = same && eight_are(rows[k].colours + x, two);
      if (!same) break;
    }
    while (x < W && (next = colour(x)) == c) ++x;
    return x;
  }
  Light light(int x) const {
    std::uint32_t r = 0, g = 0, b = 0;
    for (int k = 0; k < count(); ++k) {
      const Light l = rows[k].light(x);
      r += l.r * std::uint32_t{weights[k]};
      g += l.g * std::uint32_t{weights[k]};
      b += l.b * std::uint32_t{weights[k]};
    }
    return {r >> WEIGHT_BITS, g >> WEIGHT_BITS, b >> WEIGHT_BITS};
  }
};

// Gives each pixel of a checkerboard the colour the checkerboard stands
// for, half its own and half its neighbour's; `out` holds the row's own
// colours. A field is one pair of colours, so the pixels of each pair are
// done in one pass without branches, which the compiler does many at a time.
void flatten(const std::uint32_t* in, const std::uint8_t* __restrict marks, std::uint32_t* __restrict out) {
  // Most of a row is no checkerboard: passed over eight pixels at a time.
  int x = 0;
  for (std::uint64_t eight = 0; x + 8 <= W && (std::memcpy(&eight, marks + x, 8), eight == 0);) x += 8;
  while (x < W && marks[x] == 0) ++x;
  if (x == W) return;
  // The row with a pixel more at each end: every pixel has both neighbours.
  std::array<std::uint32_t, W + 2> row;
  row[0] = in[0];
  std::copy_n(in, W, row.begin() + 1);
  row[W + 1] = in[W - 1];
  // Per pixel: all ones while it waits for its colour.
  std::array<std::uint32_t, W> waits;
  // Colours the pixels of the pair p, q among those `waiting` says; true
  // while others wait.
  const auto pair = [&](std::uint32_t p, std::uint32_t q, auto waiting) {
    const std::uint32_t colour = colour_of(halves(p, q));
    const std::uint32_t* __restrict at = row.data() + 1;
    std::uint32_t* __restrict wait = waits.data();
    std::uint32_t left = 0;
    for (int i = 0; i < W; ++i) {
      const std::uint32_t to_left = 0u - (marks[i] == 1 ? 1u : 0u);
      const std::uint32_t a = at[i], b = (at[i - 1] & to_left) | (at[i + 1] & ~to_left);
      const std::uint32_t w = waiting(i);
      const std::uint32_t now = w & (0u - (((a == p) & (b == q)) | ((a == q) & (b == p)) ? 1u : 0u));
      out[i] = (colour & now) | (out[i] & ~now);
      wait[i] = w & ~now;
      left |= wait[i];
    }
    return left != 0;
  };
  const auto neighbour = [&](int at) { return in[at + marks[at] * 2 - 3]; };  // 1 left, 2 right
  bool left = pair(in[x], neighbour(x), [&](int i) { return 0u - (marks[i] != 0 ? 1u : 0u); });
  while (left) {
    // Another pair of colours, after this one's first pixel.
    while (waits[static_cast<std::size_t>(x)] == 0) ++x;
    left = pair(in[x], neighbour(x), [&](int i) { return waits[static_cast<std::size_t>(i)]; });
  }
}

}  // namespace

inline Light SourceRow::light(int x) const {
  const std::uint32_t p = pixels[x];
  if (marks == nullptr || marks[x] == 0) return light_of(p);
  return halves(p, pixels[marks[x] == 1 ? x - 1 : x + 1]);
}

int SourceRow::run_end(int x, std::uint32_t c, std::uint32_t& next) const {
  // Runs are long: passed over eight pixels at a time.
  const std::uint64_t two = twice(c);
  while (x + 8 <= W && eight_are(colours + x, two)) x += 8;
  while (x < W && (next = colours[x]) == c) ++x;
  return x;
}

Rect fit_picture(int width, int height) {
  int w = 0, h = 0;
  if (static_cast<long long>(width) * H <= static_cast<long long>(height) * W) {
    w = width;
    h = static_cast<int>(static_cast<long long>(width) * H / W);
  } else {
    h = height;
    w = static_cast<int>(static_cast<long long>(height) * W / H);
  }
  w = std::max(1, w);
  h = std::max(1, h);
  return {(width - w) / 2, (height - h) / 2, w, h};
}

// Source pixel i spans [i * out, (i + 1) * out) and output pixel o spans
// [o * in, (o + 1) * in), both in units of 1 / (in * out) of the picture;
// a tap's weight is the overlap.
Scaler::Axis Scaler::weigh(int out, int in) {
  Axis a;
  a.out = out;
  for (long long o = 0; o < out; ++o) {
    const long long lo = o * in, hi = lo + in;
    const auto first = static_cast<std::uint16_t>(lo / out), last = static_cast<std::uint16_t>((hi - 1) / out);
    if (first == last) {
      if (!a.spans.empty() && a.spans.back().taps == 1 && a.spans.back().first == first) {
        ++a.spans.back().length;
      } else {
        a.spans.push_back({1, static_cast<std::uint32_t>(o), first, 1, 0});
      }
      continue;
    }
    const auto at = static_cast<std::uint32_t>(a.weights.size());
    a.spans.push_back({1, static_cast<std::uint32_t>(o), first, static_cast<std::uint16_t>(last - first + 1), at});
    int sum = 0;
    for (long long i = first; i <= last; ++i) {
      const long long overlap = std::min(hi, (i + 1) * out) - std::max(lo, i * out);
      const auto w = static_cast<std::uint16_t>((overlap * ONE + in / 2) / in);
      a.weights.push_back(w);
      sum += w;
    }
    // Rounding must neither darken nor brighten: the largest tap takes the rest.
    auto largest = std::max_element(a.weights.begin() + static_cast<std::ptrdiff_t>(at), a.weights.end());
    *largest = static_cast<std::uint16_t>(*largest + ONE - sum);
  }
  a.reaching.resize(static_cast<std::size_t>(in) + 1);
  a.after.resize(static_cast<std::size_t>(in) + 1);
  const auto count = static_cast<std::uint32_t>(a.spans.size());
  std::uint32_t reaching = 0, after = 0;
  for (int edge = 0; edge <= in; ++edge) {
    while (reaching < count && a.spans[reaching].first + a.spans[reaching].taps - 1 < edge) ++reaching;
    while (after < count && a.spans[after].first < edge) ++after;
    a.reaching[static_cast<std::size_t>(edge)] = reaching;
    a.after[static_cast<std::size_t>(edge)] = after;
  }
  return a;
}

// Along a row the picture is runs of one colour. Output pixels that lie
// wholly in a run are that colour: mixing pixels of one colour in linear
// light gives it back, since every byte survives the round trip through
// linear light. Only the output pixels across the edge of two runs mix.
template <PixelOrder order, class Row>
void Scaler::write_row(std::uint32_t* __restrict out, const Row& row) const {
  const Span* spans = across_.spans.data();
  const auto count = static_cast<std::uint32_t>(across_.spans.size());
  const auto start = [&](std::uint32_t k) { return k < count ? spans[k].at : static_cast<std::uint32_t>(across_.out); };
  if (across_.weights.empty()) {
    // Nothing mixes along the row: each span is one source pixel's colour.
    for (const Span& s : across_.spans) {
      const std::uint32_t c = row.colour(s.first);
      const std::uint32_t p = pack<order>(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
      // At 1x each span is one pixel.
      if (s.length == 1) {
        out[s.at] = p;
      } else {
        std::fill_n(out + s.at, s.length, p);
      }
    }
    return;
  }
  const std::uint16_t* __restrict weights = across_.weights.data();
  std::uint32_t k = 0;  // the next span to draw
  std::uint32_t next = row.colour(0);
  for (int x = 0; x < W;) {
    const std::uint32_t c = next;
    const int end = row.run_end(x + 1, c, next);
    const std::uint32_t inside = across_.reaching[static_cast<std::size_t>(end)];
    if (inside > k) {
      fill(out + start(k), start(inside) - start(k), pack<order>(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
      k = inside;
    }
    for (const std::uint32_t across = across_.after[static_cast<std::size_t>(end)]; k < across; ++k) {
      const Span& s = spans[k];
      const std::uint16_t* w = weights + s.weights;
      std::uint32_t r = 0, g = 0, b = 0;
      for (int t = 0; t < s.taps; ++t) {
        const Light l = row.light(s.first + t);
        r += l.r * std::uint32_t{w[t]};
        g += l.g * std::uint32_t{w[t]};
        b += l.b * std::uint32_t{w[t]};
      }
      out[s.at] = pack<order>(encode(r >> WEIGHT_BITS), encode(g >> WEIGHT_BITS), encode(b >> WEIGHT_BITS));
    }
    x = end;
  }
}

template <bool banded>
Scaler::Rows Scaler::draw_as(const PixelFrame& frame, const Out& to, PixelOrder order, bool redrawing,
                             bool same_target) {
  const bool kept = redrawing && !previous_.empty() && same_target;
  const Rows drawn = order == PixelOrder::XRGB ? draw_in<PixelOrder::XRGB, banded>(frame, to, kept)
                                               : draw_in<PixelOrder::RGBA, banded>(frame, to, kept);
  // The frame is kept only for a redraw to come: a draw keeps nothing.
  if (redrawing) {
    keep(frame);
  } else {
    previous_.clear();
  }
  return drawn;
}

void Scaler::keep(const PixelFrame& frame) {
  // Only the rows that changed: the rest are the same already.
  previous_.resize(std::size_t{W} * H);
  const auto first = static_cast<std::size_t>(changed_.first) * W;
  std::memcpy(previous_.data() + first, frame.data() + first,
              static_cast<std::size_t>(changed_.end - changed_.first) * W * sizeof previous_[0]);
}

void Scaler::draw(const PixelFrame& frame, const Target& to) {
  draw_as<false>(frame, {static_cast<std::uint8_t*>(to.pixels), to.width, to.height, to.height, to.pitch, nullptr},
                 to.order, false, false);
  last_ = to;
  last_banded_ = false;
}

Scaler::Rows Scaler::redraw(const PixelFrame& frame, const Target& to) {
  const bool same = !last_banded_ && to.pixels == last_.pixels && to.width == last_.width &&
                    to.height == last_.height && to.pitch == last_.pitch && to.order == last_.order;
  const Rows drawn = draw_as<false>(
      frame, {static_cast<std::uint8_t*>(to.pixels), to.width, to.height, to.height, to.pitch, nullptr}, to.order,
      true, same);
  last_ = to;
  last_banded_ = false;
  return drawn;
}

Scaler::Rows Scaler::redraw(const PixelFrame& frame, const Bands& to) {
  const bool same = last_banded_ && to.width == last_.width && to.height == last_.height && to.order == last_.order;
  const Rows drawn = draw_as<true>(
      frame, {static_cast<std::uint8_t*>(to.band), to.width, to.height, std::max(1, to.rows), to.pitch, &to.send},
      to.order, true, same);
  last_ = {nullptr, to.width, to.height, to.pitch, to.order};
  last_banded_ = true;
  return drawn;
}

// Marks each pixel of a checkerboard of two colours in the graphics layer
// (any 2 x 2 pixels of it) with where its neighbour of the other colour
// is: 1 left, 2 right.
// Where a pixel is in several such 2 x 2 blocks, the lowest, rightmost one
// says.
void Scaler::find_checkerboards(const PixelFrame& frame, int first, int end) {
  checker_.resize(std::size_t{W} * H);
  // Per pixel of the rows two above, above and this one: whether the 2 x 2
  // block whose top left it is is a checkerboard; shifted by one, so that
  // the pixel left of the first is 0. Worked out without branches, the
  // compiler does it many pixels at a time, over a count of blocks its
  // vectors divide (the last few on their own).
  std::array<std::array<std::uint8_t, W + 1>, 3> blocks{};
  constexpr int MANY = W - 16;
  const int start = std::max(0, first - 1);
  for (int y = start; y < end; ++y) {
    const std::uint32_t* __restrict row = frame.data() + std::ptrdiff_t{y} * W;
    std::array<std::uint8_t, W + 1>& here = blocks[static_cast<std::size_t>(y % 3)];
    const std::array<std::uint8_t, W + 1>& above = blocks[static_cast<std::size_t>((y + 2) % 3)];
    const std::array<std::uint8_t, W + 1>& two_above = blocks[static_cast<std::size_t>((y + 1) % 3)];
    // Where the rows repeat every two rows (the field), this row's blocks
    // and marks are those of the row two above.
    const bool repeats = y - 3 >= start && y + 1 < H && same_bytes(row - 3 * W, row - W, 3 * W * 4);
    std::uint8_t* __restrict is = here.data() + 1;
    if (repeats) {
      here = two_above;
    } else if (y + 1 < H) {
      const std::uint32_t* __restrict below = row + W;
      const auto block = [&](int x) {
        const std::uint32_t a = row[x], b = row[x + 1];
        const std::uint32_t differ = a != b ? 1 : 0, crossed = ((a ^ below[x + 1]) | (b ^ below[x])) == 0 ? 1 : 0;
        // Text is drawn as it is: its strokes cross in such blocks too.
        const std::uint32_t graphics = ((a | b) & FROM_TEXT) == 0 ? 1 : 0;
        return static_cast<std::uint8_t>(differ & crossed & graphics);
      };
      for (int x = 0; x < MANY; ++x) is[x] = block(x);
      for (int x = MANY; x + 1 < W; ++x) is[x] = block(x);
    } else {
      here.fill(0);
    }
    if (y < first) continue;
    std::uint8_t* __restrict mark = &checker_[static_cast<std::size_t>(y) * W];
    if (repeats) {
      std::memcpy(mark, mark - 2 * W, W);
      continue;
    }
    // The block to the right of a pixel says first, then the one to its
    // left, then those above likewise.
    const std::uint8_t* __restrict was = above.data() + 1;
    for (int x = 0; x < W; ++x) {
      const auto right = static_cast<std::uint8_t>(is[x] | ((is[x - 1] ^ 1) & was[x]));
      mark[x] = static_cast<std::uint8_t>(right * 2 + ((right ^ 1) & (is[x - 1] | was[x - 1])));
    }
  }
}

// Rows alike (the same pixels and, where checkerboards are flattened, the
// same checkerboard) are decoded and drawn once: the field's rows repeat
// every two rows, and most rows of a box are alike.
void Scaler::sort_rows(const PixelFrame& frame) {
  kind_.resize(H);
  const auto alike = [&](int y, int z) {
    return same_bytes(frame.data() + std::ptrdiff_t{y} * W, frame.data() + std::ptrdiff_t{z} * W, W * 4) &&
           (!flatten_ || same_bytes(&checker_[static_cast<std::size_t>(y) * W], &checker_[static_cast<std::size_t>(z) * W], W));
  };
  for (int y = 0; y < H; ++y) {
    int& kind = kind_[static_cast<std::size_t>(y)];
    kind = y;
    for (const int back : {2, 1}) {
      if (y >= back && alike(y, y - back)) {
        kind = kind_[static_cast<std::size_t>(y - back)];
        break;
      }
    }
  }
}

const Scaler::Decoded& Scaler::decoded(const PixelFrame& frame, int row) {
  const int kind = kind_[static_cast<std::size_t>(row)];
  for (Decoded& d : decoded_) {
    if (d.kind == kind) {
      d.used = ++uses_;
      return d;
    }
  }
  // Rows are asked for top to bottom: the slot used longest ago is taken.
  Decoded& d = *std::min_element(std::begin(decoded_), std::end(decoded_),
                                 [](const Decoded& x, const Decoded& y) { return x.used < y.used; });
  d.kind = kind;
  d.used = ++uses_;
  d.colours.resize(W);
  const std::uint32_t* in = frame.data() + std::ptrdiff_t{row} * W;
  const std::uint8_t* mark = flatten_ ? &checker_[static_cast<std::size_t>(row) * W] : nullptr;
  d.row = {d.colours.data(), in, mark};
  std::copy_n(in, W, d.colours.data());
  if (mark != nullptr) flatten(in, mark, d.colours.data());
  return d;
}

template <PixelOrder order, bool banded>
Scaler::Rows Scaler::draw_in(const PixelFrame& frame, const Out& to, bool kept) {
  changed_ = {0, H};
  if (to.width <= 0 || to.height <= 0) return {0, 0};
  if (across_.out != to.width) across_ = weigh(to.width, W);
  if (down_.out != to.height) {
    down_ = weigh(to.height, H);
    std::size_t taps = 1;
    for (const Span& s : down_.spans) taps = std::max<std::size_t>(taps, s.taps);
    decoded_.resize(std::max<std::size_t>(4, taps + 1));
  }
  const bool mixes_across = !across_.weights.empty();
  // At a whole scale the checkerboard is drawn as it is; at any other it
  // cannot be (its squares would be of two sizes, in bands), so it is drawn
  // as the even colour it stands for.
  const bool whole = !mixes_across && down_.weights.empty();
  flatten_ = !whole;
  kept = kept && flatten_ == last_flatten_;
  last_flatten_ = flatten_;
  // The source rows changed since the frame drawn last.
  int changed = 0, changed_end = H;
  if (kept) {
    const auto same = [&](int y) {
      return same_bytes(frame.data() + std::ptrdiff_t{y} * W, previous_.data() + std::ptrdiff_t{y} * W, W * 4);
    };
    while (changed < H && same(changed)) ++changed;
    if (changed == H) {
      changed_ = {0, 0};
      return {0, 0};
    }
    while (same(changed_end - 1)) --changed_end;
  }
  changed_ = {changed, changed_end};
  // A pixel's checkerboard takes in the rows beside it, and so does the
  // colour it is drawn in.
  if (flatten_) {
    find_checkerboards(frame, std::max(0, changed - 1), std::min(H, changed_end + 1));
    changed = std::max(0, changed - 1);
    changed_end = std::min(H, changed_end + 1);
  }
  sort_rows(frame);
  for (Decoded& d : decoded_) d.kind = -1;
  // The last few rows drawn: enough for every phase of a scale's weights
  // over the field's two rows.
  drawn_.assign(16, Drawn{});
  next_drawn_ = 0;
  std::uint8_t* band = to.band;
  std::uint8_t* row = band;
  int band_first = 0;  // the picture's row the band's first holds
  const auto row_bytes = static_cast<std::size_t>(to.width) * 4;
  // The band is full at output row y: it is sent, and the rows after it go
  // into the next. Rows drawn earlier stay to be copied only where they lie
  // in the band just sent (readable until the next is full) and not in the
  // new one.
  const auto next_band = [&](int y) {
    const std::uint8_t *sent = band, *sent_end = band + to.pitch * to.rows;
    band = static_cast<std::uint8_t*>((*to.send)(band_first, y));
    band_first = y;
    row = band;
    const std::uint8_t* end = band + to.pitch * to.rows;
    for (Drawn& d : drawn_) {
      if (d.row != nullptr && (d.row < sent || d.row >= sent_end || (d.row >= band && d.row < end))) d = Drawn{};
    }
  };
  Rows drawn{0, 0};
  for (const Span& s : down_.spans) {
    if (s.first + s.taps <= changed || s.first >= changed_end) {
      // Bands begin at the first row drawn.
      if constexpr (!banded) row += to.pitch * static_cast<std::ptrdiff_t>(s.length);
      continue;
    }
    if (drawn.first == drawn.end) {
      drawn.first = static_cast<int>(s.at);
      band_first = drawn.first;
    }
    drawn.end = static_cast<int>(s.at + s.length);
    const int kind = kind_[s.first];
    bool one_kind = true;
    for (int k = 1; k < s.taps; ++k) one_kind = one_kind && kind_[std::size_t{s.first} + static_cast<std::size_t>(k)] == kind;
    // Rows of one kind mixed are that row (as along a row).
    Drawn key{kind, kind, 0, nullptr};
    if (!one_kind) key = s.taps == 2 ? Drawn{kind, kind_[s.first + 1u], down_.weights[s.weights], nullptr} : Drawn{};
    // The span's row, drawn at `first` or copied from a row drawn alike.
    const auto draw_row = [&](std::uint8_t* first) {
      const auto same = std::find_if(drawn_.begin(), drawn_.end(), [&](const Drawn& d) {
        return d.row != nullptr && key.first_kind >= 0 && d.first_kind == key.first_kind &&
               d.second_kind == key.second_kind && d.weight == key.weight;
      });
      if (same != drawn_.end()) {
        std::memcpy(first, same->row, row_bytes);
        return;
      }
      if (one_kind) {
        const SourceRow r = whole ? SourceRow{frame.data() + std::ptrdiff_t{s.first} * W, nullptr, nullptr}
                                  : decoded(frame, s.first).row;
        write_row<order>(reinterpret_cast<std::uint32_t*>(first), r);
      } else {
        sources_.resize(s.taps);
        for (std::size_t k = 0; k < s.taps; ++k) sources_[k] = decoded(frame, s.first + static_cast<int>(k)).row;
        auto* out = reinterpret_cast<std::uint32_t*>(first);
        if (s.taps == 2) {
          write_row<order>(out, MixedRows<2>{sources_.data(), &down_.weights[s.weights], 2});
        } else {
          write_row<order>(out, MixedRows<0>{sources_.data(), &down_.weights[s.weights], s.taps});
        }
      }
      if (key.first_kind >= 0) {
        Drawn d = key;
        d.row = first;
        drawn_[next_drawn_] = d;
        next_drawn_ = (next_drawn_ + 1) % drawn_.size();
      }
    };
    // Output rows of one source row alike are drawn once and copied.
    if constexpr (!banded) {
      draw_row(row);
      const std::uint8_t* first = row;
      row += to.pitch;
      for (std::uint32_t k = 1; k < s.length; ++k, row += to.pitch) std::memcpy(row, first, row_bytes);
    } else {
      // A new band has the row drawn again at its top.
      std::uint8_t* first = nullptr;
      for (std::uint32_t k = 0; k < s.length; ++k, row += to.pitch) {
        if (static_cast<int>(s.at + k) - band_first == to.rows) {
          next_band(static_cast<int>(s.at + k));
          first = nullptr;
        }
        if (first != nullptr) {
          std::memcpy(row, first, row_bytes);
          continue;
        }
        first = row;
        draw_row(first);
      }
    }
  }
  if constexpr (banded) {
    if (drawn.first != drawn.end) (*to.send)(band_first, drawn.end);
  }
  return drawn;
}

}  // namespace view
