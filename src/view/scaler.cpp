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

const Tables& tables() {
  static const Tables t;
  return t;
}

std::uint32_t pack(std::uint32_t r, std::uint32_t g, std::uint32_t b, PixelOrder order) {
  if (order == PixelOrder::XRGB) return 0xFF000000u | r << 16 | g << 8 | b;
  if constexpr (std::endian::native == std::endian::little) return 0xFF000000u | b << 16 | g << 8 | r;
  return r << 24 | g << 16 | b << 8 | 0xFFu;
}

std::uint32_t encode(std::uint32_t linear) { return tables().srgb[(linear + 8) >> 4]; }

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

void Scaler::write_row(std::uint32_t* out, PixelOrder order) const {
  for (const Span& s : across_.spans) {
    if (s.taps == 1) {
      std::fill_n(out, s.length, packed_[s.first]);
      out += s.length;
      continue;
    }
    std::uint32_t r = 0, g = 0, b = 0;
    const std::uint16_t* l = &linear_[std::size_t{s.first} * 3];
    const std::uint16_t* w = &across_.weights[s.weights];
    for (int t = 0; t < s.taps; ++t, l += 3) {
      r += l[0] * std::uint32_t{w[t]};
      g += l[1] * std::uint32_t{w[t]};
      b += l[2] * std::uint32_t{w[t]};
    }
    *out++ = pack(encode(r >> WEIGHT_BITS), encode(g >> WEIGHT_BITS), encode(b >> WEIGHT_BITS), order);
  }
}

void Scaler::draw(const PixelFrame& frame, const Target& to) {
  if (to.width <= 0 || to.height <= 0) return;
  if (across_.out != to.width) across_ = weigh(to.width, W);
  if (down_.out != to.height) down_ = weigh(to.height, H);
  const Tables& t = tables();
  packed_.resize(W);
  linear_.resize(W * 3);
  mixed_.resize(W * 3);
  auto* row = static_cast<std::uint8_t*>(to.pixels);
  const auto row_bytes = static_cast<std::size_t>(to.width) * 4;
  for (const Span& s : down_.spans) {
    if (s.taps == 1) {
      const std::uint32_t* in = frame.data() + std::ptrdiff_t{s.first} * W;
      for (int x = 0; x < W; ++x) {
        const std::uint32_t p = in[x], r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        packed_[static_cast<std::size_t>(x)] = pack(r, g, b, to.order);
        std::uint16_t* l = &linear_[static_cast<std::size_t>(x) * 3];
        l[0] = t.linear[r];
        l[1] = t.linear[g];
        l[2] = t.linear[b];
      }
    } else {
      std::fill(mixed_.begin(), mixed_.end(), 0u);
      for (int k = 0; k < s.taps; ++k) {
        const std::uint32_t w = down_.weights[s.weights + static_cast<std::size_t>(k)];
        const std::uint32_t* in = frame.data() + std::ptrdiff_t{s.first + k} * W;
        for (int x = 0; x < W; ++x) {
          const std::uint32_t p = in[x];
          std::uint32_t* m = &mixed_[static_cast<std::size_t>(x) * 3];
          m[0] += t.linear[p >> 16 & 0xFF] * w;
          m[1] += t.linear[p >> 8 & 0xFF] * w;
          m[2] += t.linear[p & 0xFF] * w;
        }
      }
      for (std::size_t i = 0; i < linear_.size(); ++i) {
        linear_[i] = static_cast<std::uint16_t>(mixed_[i] >> WEIGHT_BITS);
      }
      for (std::size_t x = 0; x < W; ++x) {
        packed_[x] = pack(encode(linear_[x * 3]), encode(linear_[x * 3 + 1]), encode(linear_[x * 3 + 2]), to.order);
      }
    }
    // Output rows of one source row alike are drawn once and copied.
    auto* first = row;
    write_row(reinterpret_cast<std::uint32_t*>(first), to.order);
    row += to.pitch;
    for (std::uint32_t k = 1; k < s.length; ++k, row += to.pitch) std::memcpy(row, first, row_bytes);
  }
}

}  // namespace view
