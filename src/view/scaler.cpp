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

}  // namespace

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
        a.spans.push_back({1, first, 1, 0});
      }
      continue;
    }
    const auto at = static_cast<std::uint32_t>(a.weights.size());
    a.spans.push_back({1, first, static_cast<std::uint16_t>(last - first + 1), at});
    int sum = 0;
    for (long long i = first; i <= last; ++i) {
      const long long overlap = std::min(hi, (i + 1) * out) - std::max(lo, i * out);
      const auto w = static_cast<std::uint16_t>((overlap * ONE + in / 2) / in);
      a.weights.push_back(w);
      sum += w;
    }
    // Rounding must neither darken nor brighten: the largest tap takes the rest.
    auto largest = std::max_element(a.weights.begin() + at, a.weights.end());
    *largest = static_cast<std::uint16_t>(*largest + ONE - sum);
  }
  return a;
}

template <PixelOrder order>
void Scaler::write_row(std::uint32_t* __restrict out, const std::uint32_t* __restrict colours,
                       const std::uint16_t* __restrict linear) const {
  const std::uint16_t* __restrict weights = across_.weights.data();
  for (const Span& s : across_.spans) {
    const std::uint32_t length = s.length;
    if (s.taps == 1) {
      const std::uint32_t c = colours[s.first], p = pack<order>(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF);
      for (std::uint32_t k = 0; k < length; ++k) out[k] = p;
      out += length;
      continue;
    }
    const std::uint16_t* l = linear + std::size_t{s.first} * 3;
    const std::uint16_t* w = weights + s.weights;
    std::uint32_t r = 0, g = 0, b = 0;
    if (s.taps == 2) {
      const std::uint32_t wa = w[0], wb = w[1];
      r = l[0] * wa + l[3] * wb;
      g = l[1] * wa + l[4] * wb;
      b = l[2] * wa + l[5] * wb;
    } else {
      for (int t = 0; t < s.taps; ++t, l += 3) {
        r += l[0] * std::uint32_t{w[t]};
        g += l[1] * std::uint32_t{w[t]};
        b += l[2] * std::uint32_t{w[t]};
      }
    }
    *out++ = pack<order>(encode(r >> WEIGHT_BITS), encode(g >> WEIGHT_BITS), encode(b >> WEIGHT_BITS));
  }
}

void Scaler::draw(const PixelFrame& frame, const Target& to) {
  if (to.order == PixelOrder::XRGB) {
    draw_in<PixelOrder::XRGB>(frame, to);
  } else {
    draw_in<PixelOrder::RGBA>(frame, to);
  }
}

// Marks each pixel of a checkerboard of two colours (any 2 x 2 pixels of
// it) with where its neighbour of the other colour is: 1 left, 2 right.
void Scaler::find_checkerboards(const PixelFrame& frame) {
  checker_.assign(std::size_t{W} * H, 0);
  const std::uint32_t* f = frame.data();
  for (int y = 0; y + 1 < H; ++y) {
    const std::uint32_t* row = f + std::ptrdiff_t{y} * W;
    const std::uint32_t* below = row + W;
    std::uint8_t* mark = &checker_[std::size_t{static_cast<unsigned>(y)} * W];
    for (int x = 0; x + 1 < W; ++x) {
      if (row[x] != row[x + 1] && row[x] == below[x + 1] && row[x + 1] == below[x]) {
        mark[x] = mark[x + W] = 2;
        mark[x + 1] = mark[x + 1 + W] = 1;
      }
    }
  }
}

const Scaler::Decoded& Scaler::decoded(const PixelFrame& frame, int row) {
  for (const Decoded& d : decoded_) {
    if (d.row == row) return d;
  }
  // Rows are asked for top to bottom, each by at most a few output rows in
  // turn: the slot decoded longer ago is taken.
  Decoded& d = decoded_[0].used < decoded_[1].used ? decoded_[0] : decoded_[1];
  d.row = row;
  d.used = ++uses_;
  d.linear.resize(W * 3);
  d.colours.resize(W);
  const std::uint32_t* in = frame.data() + std::ptrdiff_t{row} * W;
  const std::uint8_t* mark = flatten_ ? &checker_[static_cast<std::size_t>(row) * W] : nullptr;
  std::uint16_t* l = d.linear.data();
  // The colour of the checkerboard met last: a field is one pair of colours.
  std::uint32_t pair_low = 0, pair_high = 0, pair_colour = 0;
  std::uint16_t pair_linear[3] = {};
  bool pair_known = false;
  for (int x = 0; x < W; ++x, l += 3) {
    const std::uint32_t p = in[x];
    if (mark == nullptr || mark[x] == 0) {
      l[0] = TABLES.linear[p >> 16 & 0xFF];
      l[1] = TABLES.linear[p >> 8 & 0xFF];
      l[2] = TABLES.linear[p & 0xFF];
      d.colours[static_cast<std::size_t>(x)] = p;
      continue;
    }
    // A pixel of a checkerboard takes the colour the checkerboard stands
    // for, half its own and half its neighbour's.
    const std::uint32_t q = in[mark[x] == 1 ? x - 1 : x + 1];
    const std::uint32_t low = std::min(p, q), high = std::max(p, q);
    if (!pair_known || low != pair_low || high != pair_high) {
      pair_known = true;
      pair_low = low;
      pair_high = high;
      for (int c = 0; c < 3; ++c) {
        const int shift = 16 - 8 * c;
        pair_linear[c] = static_cast<std::uint16_t>(
            (TABLES.linear[low >> shift & 0xFF] + TABLES.linear[high >> shift & 0xFF]) / 2);
      }
      pair_colour = encode(pair_linear[0]) << 16 | encode(pair_linear[1]) << 8 | encode(pair_linear[2]);
    }
    l[0] = pair_linear[0];
    l[1] = pair_linear[1];
    l[2] = pair_linear[2];
    d.colours[static_cast<std::size_t>(x)] = pair_colour;
  }
  return d;
}

template <PixelOrder order>
void Scaler::draw_in(const PixelFrame& frame, const Target& to) {
  if (to.width <= 0 || to.height <= 0) return;
  if (across_.out != to.width) across_ = weigh(to.width, W);
  if (down_.out != to.height) down_ = weigh(to.height, H);
  const bool mixes_across = !across_.weights.empty();
  // At a whole scale the checkerboard is drawn as it is; at any other it
  // cannot be (its squares would be of two sizes, in bands), so it is drawn
  // as the even colour it stands for.
  const bool whole = !mixes_across && down_.weights.empty();
  flatten_ = !whole;
  if (flatten_) find_checkerboards(frame);
  for (Decoded& d : decoded_) d.row = -1;
  mixed_colours_.resize(W);
  mixed_.resize(W * 3);
  auto* row = static_cast<std::uint8_t*>(to.pixels);
  const auto row_bytes = static_cast<std::size_t>(to.width) * 4;
  for (const Span& s : down_.spans) {
    const std::uint16_t* linear = mixed_.data();
    const std::uint32_t* colours = mixed_colours_.data();
    if (s.taps == 1) {
      if (whole) {
        colours = frame.data() + std::ptrdiff_t{s.first} * W;
      } else {
        const Decoded& d = decoded(frame, s.first);
        colours = d.colours.data();
        linear = d.linear.data();
      }
    } else {
      std::uint16_t* m = mixed_.data();
      const std::uint16_t* w = &down_.weights[s.weights];
      if (s.taps == 2) {
        const std::uint16_t* a = decoded(frame, s.first).linear.data();
        const std::uint16_t* b = decoded(frame, s.first + 1).linear.data();
        const std::uint32_t wa = w[0], wb = w[1];
        for (std::size_t i = 0; i < W * 3; ++i) m[i] = static_cast<std::uint16_t>((a[i] * wa + b[i] * wb) >> WEIGHT_BITS);
      } else {
        // Smaller than the machine's screen: several rows to an output row.
        accumulated_.assign(W * 3, 0);
        for (int k = 0; k < s.taps; ++k) {
          const std::uint16_t* a = decoded(frame, s.first + k).linear.data();
          for (std::size_t i = 0; i < W * 3; ++i) accumulated_[i] += a[i] * std::uint32_t{w[k]};
        }
        for (std::size_t i = 0; i < W * 3; ++i) m[i] = static_cast<std::uint16_t>(accumulated_[i] >> WEIGHT_BITS);
      }
      for (std::size_t x = 0; x < W; ++x) {
        mixed_colours_[x] = encode(m[x * 3]) << 16 | encode(m[x * 3 + 1]) << 8 | encode(m[x * 3 + 2]);
      }
    }
    // Output rows of one source row alike are drawn once and copied.
    auto* first = row;
    write_row<order>(reinterpret_cast<std::uint32_t*>(first), colours, linear);
    row += to.pitch;
    for (std::uint32_t k = 1; k < s.length; ++k, row += to.pitch) std::memcpy(row, first, row_bytes);
  }
}

}  // namespace view
