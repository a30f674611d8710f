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

using scaling::Light;
using scaling::SourceRow;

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
  for (int i = 0; i < W; ++i) waits[static_cast<std::size_t>(i)] = 0u - (marks[i] != 0 ? 1u : 0u);
  for (;;) {
    const std::uint32_t p = in[x], q = in[x + marks[x] * 2 - 3];  // 1 left, 2 right
    const std::uint32_t colour = colour_of(halves(p, q));
    const std::uint32_t* __restrict at = row.data() + 1;
    std::uint32_t* __restrict wait = waits.data();
    std::uint32_t left = 0;
    for (int i = 0; i < W; ++i) {
      const std::uint32_t to_left = 0u - (marks[i] == 1 ? 1u : 0u);
      const std::uint32_t a = at[i], b = (at[i - 1] & to_left) | (at[i + 1] & ~to_left);
      const std::uint32_t now = wait[i] & (0u - (((a == p) & (b == q)) | ((a == q) & (b == p)) ? 1u : 0u));
      out[i] = (colour & now) | (out[i] & ~now);
      wait[i] &= ~now;
      left |= wait[i];
    }
    if (left == 0) return;
    // Another pair of colours, after this one's first pixel.
    while (waits[static_cast<std::size_t>(x)] == 0) ++x;
  }
}

}  // namespace

inline Light SourceRow::light(int x) const {
  const std::uint32_t p = pixels[x];
  if (marks == nullptr || marks[x] == 0) return light_of(p);
  return halves(p, pixels[marks[x] == 1 ? x - 1 : x + 1]);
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
      std::fill_n(out + s.at, s.length, pack<order>(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
    }
    return;
  }
  const std::uint16_t* __restrict weights = across_.weights.data();
  std::uint32_t k = 0;  // the next span to draw
  std::uint32_t next = row.colour(0);
  for (int x = 0; x < W;) {
    const std::uint32_t c = next;
    int end = x + 1;
    while (end < W && (next = row.colour(end)) == c) ++end;
    const std::uint32_t inside = across_.reaching[static_cast<std::size_t>(end)];
    if (inside > k) {
      std::fill(out + start(k), out + start(inside), pack<order>(c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF));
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

void Scaler::draw(const PixelFrame& frame, const Target& to) { draw_as(frame, to, false); }

Scaler::Rows Scaler::redraw(const PixelFrame& frame, const Target& to) { return draw_as(frame, to, true); }

Scaler::Rows Scaler::draw_as(const PixelFrame& frame, const Target& to, bool redrawing) {
  const bool kept = redrawing && !previous_.empty() && to.pixels == last_.pixels && to.width == last_.width &&
         to.height == last_.height && to.pitch == last_.pitch && to.order == last_.order;
  const Rows drawn =
      to.order == PixelOrder::XRGB ? draw_in<PixelOrder::XRGB>(frame, to, kept) : draw_in<PixelOrder::RGBA>(frame, to, kept);
  last_ = to;
  // The frame is kept only for a redraw to come: the page draws every
  // frame wholly and would copy it for nothing.
  if (redrawing) {
    previous_.assign(frame.data(), frame.data() + std::ptrdiff_t{W} * H);
  } else {
    previous_.clear();
  }
  return drawn;
}

// Marks each pixel of a checkerboard of two colours (any 2 x 2 pixels of
// it) with where its neighbour of the other colour is: 1 left, 2 right.
// Where a pixel is in several such 2 x 2 blocks, the lowest, rightmost one
// says.
void Scaler::find_checkerboards(const PixelFrame& frame, int first, int end) {
  // Per pixel of the row above and of this row: whether the 2 x 2 block
  // whose top left it is is a checkerboard; shifted by one, so that the
  // pixel left of the first is 0. Worked out without branches, the
  // compiler does it many pixels at a time (a whole number of them: the
  // last few blocks on their own).
  std::array<std::uint8_t, W + 1> above{}, here{};
  constexpr int MANY = W - 16;
  for (int y = std::max(0, first - 1); y < end; ++y) {
    const std::uint32_t* __restrict row = frame.data() + std::ptrdiff_t{y} * W;
    std::uint8_t* __restrict is = here.data() + 1;
    if (y + 1 < H) {
      const std::uint32_t* __restrict below = row + W;
      const auto block = [&](int x) {
        const std::uint32_t a = row[x], b = row[x + 1];
        const std::uint32_t differ = a != b ? 1 : 0, crossed = ((a ^ below[x + 1]) | (b ^ below[x])) == 0 ? 1 : 0;
        return static_cast<std::uint8_t>(differ & crossed);
      };
      for (int x = 0; x < MANY; ++x) is[x] = block(x);
      for (int x = MANY; x + 1 < W; ++x) is[x] = block(x);
    } else {
      here.fill(0);
    }
    if (y < first) {
      above = here;
      continue;
    }
    // The block to the right of a pixel says first, then the one to its
    // left, then those above likewise.
    const std::uint8_t* __restrict was = above.data() + 1;
    std::uint8_t* __restrict mark = &checker_[static_cast<std::size_t>(y) * W];
    for (int x = 0; x < W; ++x) {
      const auto right = static_cast<std::uint8_t>(is[x] | ((is[x - 1] ^ 1) & was[x]));
      mark[x] = static_cast<std::uint8_t>(right * 2 + ((right ^ 1) & (is[x - 1] | was[x - 1])));
    }
    above = here;
  }
}

// Rows alike (the same pixels and, where checkerboards are flattened, the
// same checkerboard) are decoded and drawn once: the field's rows repeat
// every two rows, and most rows of a box are alike.
void Scaler::sort_rows(const PixelFrame& frame) {
  kind_.resize(H);
  const auto alike = [&](int y, int z) {
    return std::memcmp(frame.data() + std::ptrdiff_t{y} * W, frame.data() + std::ptrdiff_t{z} * W, W * 4) == 0 &&
           (!flatten_ || std::memcmp(&checker_[static_cast<std::size_t>(y) * W],
                                     &checker_[static_cast<std::size_t>(z) * W], W) == 0);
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

const Scaler::Decoded& Scaler::decoded(Band& band, const PixelFrame& frame, int row) const {
  const int kind = kind_[static_cast<std::size_t>(row)];
  for (Decoded& d : band.decoded) {
    if (d.kind == kind) {
      d.used = ++band.uses;
      return d;
    }
  }
  // Rows are asked for top to bottom: the slot used longest ago is taken.
  Decoded& d = *std::min_element(std::begin(band.decoded), std::end(band.decoded),
                                 [](const Decoded& x, const Decoded& y) { return x.used < y.used; });
  d.kind = kind;
  d.used = ++band.uses;
  d.colours.resize(W);
  const std::uint32_t* in = frame.data() + std::ptrdiff_t{row} * W;
  const std::uint8_t* mark = flatten_ ? &checker_[static_cast<std::size_t>(row) * W] : nullptr;
  d.row = {d.colours.data(), in, mark};
  std::copy_n(in, W, d.colours.data());
  if (mark != nullptr) flatten(in, mark, d.colours.data());
  return d;
}

void Scaler::in_parts(std::size_t count, std::size_t least,
                      const std::function<void(int, std::size_t, std::size_t)>& work) {
  const std::size_t most = workers_ == nullptr ? 1 : static_cast<std::size_t>(std::max(1, workers_->parts()));
  const auto parts = std::max<std::size_t>(1, std::min(most, count / std::max<std::size_t>(1, least)));
  const auto part = [&](int p) {
    const auto n = static_cast<std::size_t>(p);
    work(p, count * n / parts, count * (n + 1) / parts);
  };
  if (parts == 1) {
    part(0);
  } else {
    workers_->run(static_cast<int>(parts), part);
  }
}

template <PixelOrder order>
void Scaler::draw_spans(Band& band, const PixelFrame& frame, const Target& to, std::size_t first,
                        std::size_t end) const {
  for (Decoded& d : band.decoded) d.kind = -1;
  band.decoded.resize(slots_);
  // The last few rows drawn: enough for every phase of a scale's weights
  // over the field's two rows.
  band.drawn.assign(16, Drawn{});
  band.next_drawn = 0;
  const bool whole = across_.weights.empty() && down_.weights.empty();
  const auto row_bytes = static_cast<std::size_t>(to.width) * 4;
  for (std::size_t i = first; i < end; ++i) {
    const Span& s = down_.spans[i];
    auto* row = static_cast<std::uint8_t*>(to.pixels) + to.pitch * static_cast<std::ptrdiff_t>(s.at);
    const int kind = kind_[s.first];
    bool one_kind = true;
    for (int k = 1; k < s.taps; ++k) one_kind = one_kind && kind_[std::size_t{s.first} + static_cast<std::size_t>(k)] == kind;
    // Rows of one kind mixed are that row (as along a row).
    Drawn key{kind, kind, 0, nullptr};
    if (!one_kind) key = s.taps == 2 ? Drawn{kind, kind_[s.first + 1u], down_.weights[s.weights], nullptr} : Drawn{};
    const auto same = std::find_if(band.drawn.begin(), band.drawn.end(), [&](const Drawn& d) {
      return d.row != nullptr && key.first_kind >= 0 && d.first_kind == key.first_kind &&
             d.second_kind == key.second_kind && d.weight == key.weight;
    });
    auto* first_row = row;
    if (same != band.drawn.end()) {
      std::memcpy(first_row, same->row, row_bytes);
    } else {
      auto* out = reinterpret_cast<std::uint32_t*>(first_row);
      if (one_kind) {
        const SourceRow r = whole ? SourceRow{frame.data() + std::ptrdiff_t{s.first} * W, nullptr, nullptr}
                                  : decoded(band, frame, s.first).row;
        write_row<order>(out, r);
      } else {
        band.sources.resize(s.taps);
        for (std::size_t k = 0; k < s.taps; ++k) band.sources[k] = decoded(band, frame, s.first + static_cast<int>(k)).row;
        if (s.taps == 2) {
          write_row<order>(out, MixedRows<2>{band.sources.data(), &down_.weights[s.weights], 2});
        } else {
          write_row<order>(out, MixedRows<0>{band.sources.data(), &down_.weights[s.weights], s.taps});
        }
      }
      if (key.first_kind >= 0) {
        key.row = first_row;
        band.drawn[band.next_drawn] = key;
        band.next_drawn = (band.next_drawn + 1) % band.drawn.size();
      }
    }
    // Output rows of one source row alike are drawn once and copied.
    row += to.pitch;
    for (std::uint32_t k = 1; k < s.length; ++k, row += to.pitch) std::memcpy(row, first_row, row_bytes);
  }
}

template <PixelOrder order>
Scaler::Rows Scaler::draw_in(const PixelFrame& frame, const Target& to, bool kept) {
  if (to.width <= 0 || to.height <= 0) return {0, 0};
  if (across_.out != to.width) across_ = weigh(to.width, W);
  if (down_.out != to.height) {
    down_ = weigh(to.height, H);
    std::size_t taps = 1;
    for (const Span& s : down_.spans) taps = std::max<std::size_t>(taps, s.taps);
    slots_ = std::max<std::size_t>(4, taps + 1);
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
      return std::memcmp(frame.data() + std::ptrdiff_t{y} * W, previous_.data() + std::ptrdiff_t{y} * W, W * 4) == 0;
    };
    while (changed < H && same(changed)) ++changed;
    if (changed == H) return {0, 0};
    while (same(changed_end - 1)) --changed_end;
  }
  // A pixel's checkerboard takes in the rows beside it, and so does the
  // colour it is drawn in.
  if (flatten_) {
    checker_.resize(std::size_t{W} * H);
    const int from = std::max(0, changed - 1), count = std::min(H, changed_end + 1) - from;
    in_parts(static_cast<std::size_t>(count), 32, [&](int, std::size_t first, std::size_t end) {
      find_checkerboards(frame, from + static_cast<int>(first), from + static_cast<int>(end));
    });
    changed = std::max(0, changed - 1);
    changed_end = std::min(H, changed_end + 1);
  }
  sort_rows(frame);
  // The output rows those source rows reach: spans [first, end).
  const std::vector<Span>& spans = down_.spans;
  std::size_t first = 0;
  while (first < spans.size() && spans[first].first + spans[first].taps <= changed) ++first;
  std::size_t end = first;
  while (end < spans.size() && spans[end].first < changed_end) ++end;
  if (first == end) return {0, 0};
  // Cut by output rows, which take the time.
  const auto from = spans[first].at;
  const std::size_t rows = spans[end - 1].at + spans[end - 1].length - from;
  bands_.resize(workers_ == nullptr ? 1 : static_cast<std::size_t>(std::max(1, workers_->parts())));
  // A part draws the spans that start in its rows.
  const auto starting = [&](std::size_t row) {
    return static_cast<std::size_t>(
        std::lower_bound(spans.begin() + static_cast<std::ptrdiff_t>(first), spans.begin() + static_cast<std::ptrdiff_t>(end),
                         from + row, [](const Span& s, std::size_t at) { return s.at < at; }) -
        spans.begin());
  };
  in_parts(rows, 32, [&](int part, std::size_t top, std::size_t bottom) {
    draw_spans<order>(bands_[static_cast<std::size_t>(part)], frame, to, starting(top), starting(bottom));
  });
  return {static_cast<int>(from), static_cast<int>(from + rows)};
}

}  // namespace view
