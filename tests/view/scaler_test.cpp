// The picture at any size: pixel for pixel the nearest-neighbour picture at
// whole scales; at other scales the checkerboard field stays one even colour
// and every one-pixel stroke comes out equally wide.
#include "view/scaler.h"

#include <gtest/gtest.h>

#include "drill/program.h"
#include "services/tick_timer.h"
#include "support/machine_rig.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using view::PixelFrame;
using view::PixelOrder;

constexpr int W = pc98::GRAPHICS_WIDTH, H = pc98::GRAPHICS_HEIGHT;
constexpr std::uint32_t BLACK = 0x000000, BLUE = 0x0000FF, WHITE = 0xFFFFFF;

PixelFrame frame_of(const std::function<std::uint32_t(int, int)>& colour) {
  PixelFrame f;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) f.data()[y * W + x] = colour(x, y);
  }
  return f;
}

// Every pixel a colour of the palette, in no pattern.
PixelFrame noise() {
  std::uint32_t seed = 12345;
  return frame_of([&](int, int) {
    seed = seed * 1664525u + 1013904223u;
    return view::PALETTE[seed >> 29];
  });
}

struct Picture {
  int width, height;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture scaled(const PixelFrame& f, int width, int height, PixelOrder order = PixelOrder::XRGB) {
  Picture p{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  view::Scaler s;
  s.draw(f, {p.pixels.data(), width, height, std::ptrdiff_t{width} * 4, order});
  return p;
}

Picture nearest(const PixelFrame& f, int width, int height) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) p.pixels.push_back(0xFF000000u | f.at(x * W / width, y * H / height));
  }
  return p;
}

// An sRGB channel as light, 0 to 1.
double light(std::uint32_t byte) {
  const double c = byte / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double blue(std::uint32_t p) { return light(p & 0xFF); }

class WholeScale : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(WholeScale, IsTheNearestNeighbourPicture) {
  const auto [width, height] = GetParam();
  const PixelFrame f = noise();
  EXPECT_EQ(scaled(f, width, height).pixels, nearest(f, width, height).pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WholeScale,
                         testing::Values(std::pair{640, 400}, std::pair{1280, 800}, std::pair{1920, 1200},
                                         std::pair{3200, 2000}, std::pair{1280, 400}, std::pair{640, 1200}));

TEST(Scaler, ANewSizeIsWeighedAnew) {
  const PixelFrame f = noise();
  view::Scaler s;
  std::vector<std::uint32_t> out(1280 * 800);
  s.draw(f, {out.data(), 960, 600, 960 * 4, PixelOrder::XRGB});
  s.draw(f, {out.data(), 1280, 800, 1280 * 4, PixelOrder::XRGB});
  EXPECT_EQ(out, nearest(f, 1280, 800).pixels);
}

// The page's ImageData takes bytes R, G, B, A; rows end at the pitch and the
// bytes past a row's end are left alone.
TEST(Scaler, WritesRgbaBytesWithinThePitch) {
  const PixelFrame f = frame_of([](int x, int) { return x % 2 ? 0x123456u : 0xABCDEFu; });
  constexpr int width = 960, height = 600, pitch = (width + 3) * 4;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * height + 4, 0x77);
  view::Scaler s;
  s.draw(f, {out.data(), width, height, pitch, PixelOrder::RGBA});
  const std::uint8_t first[4] = {0xAB, 0xCD, 0xEF, 0xFF};
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = &out[static_cast<std::size_t>(y) * pitch];
    EXPECT_TRUE(std::equal(first, first + 4, row)) << "row " << y;
    EXPECT_TRUE(std::all_of(row + width * 4, row + pitch, [](std::uint8_t b) { return b == 0x77; })) << "row " << y;
  }
  EXPECT_EQ(out.back(), 0x77);
}

// Fractional scales: a window at 1.5, full screen on 1366 x 768, 1920 x 1080
// and 4K, a phone's page, a picture smaller than the machine's.
class Fractional : public testing::TestWithParam<std::pair<int, int>> {};

// The spread between the brightest and darkest column (and row) of the
// field, each averaged along its length: stripes are columns or rows that
// took more of one colour than the other.
double stripe_spread(const Picture& p) {
  std::vector<double> columns(static_cast<std::size_t>(p.width)), rows(static_cast<std::size_t>(p.height));
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const double b = blue(p.at(x, y));
      columns[static_cast<std::size_t>(x)] += b / p.height;
      rows[static_cast<std::size_t>(y)] += b / p.width;
    }
  }
  const auto [cmin, cmax] = std::minmax_element(columns.begin(), columns.end());
  const auto [rmin, rmax] = std::minmax_element(rows.begin(), rows.end());
  return std::max(*cmax - *cmin, *rmax - *rmin);
}

PixelFrame field() {
  return frame_of([](int x, int y) { return (x + y) % 2 ? BLUE : BLACK; });
}

TEST_P(Fractional, TheFieldIsEvenWithoutStripesOrMoire) {
  const auto [width, height] = GetParam();
  const Picture p = scaled(field(), width, height);
  EXPECT_LT(stripe_spread(p), 0.01);
  // No lattice of crisp and blurred patches either: every pixel alike.
  const auto [darkest, brightest] = std::minmax_element(p.pixels.begin(), p.pixels.end(),
                                                        [](std::uint32_t a, std::uint32_t b) { return blue(a) < blue(b); });
  EXPECT_LT(blue(*brightest) - blue(*darkest), 0.01);
  // Mixed in light, the field is as bright as the checkerboard is: half blue.
  double sum = 0;
  for (const std::uint32_t px : p.pixels) sum += blue(px);
  EXPECT_NEAR(sum / static_cast<double>(p.pixels.size()), 0.5, 0.01);
}

// Lines one machine pixel wide, three apart, each at another phase of the
// scale: each comes out as wide as the scale, with at most one mixed pixel
// on either side.
TEST_P(Fractional, EveryStrokeIsEquallyWide) {
  const auto [width, height] = GetParam();
  const double scale = static_cast<double>(width) / W;
  const Picture p = scaled(frame_of([](int x, int) { return x % 3 == 1 ? WHITE : BLACK; }), width, height);
  for (int line = 1; line < W; line += 3) {
    const int from = static_cast<int>(std::floor(line * scale)), to = static_cast<int>(std::ceil((line + 1) * scale));
    double lit = 0;
    int mixed = 0;
    for (int x = from; x < to; ++x) {
      const double b = blue(p.at(x, 0));
      lit += b;
      if (b > 0.002 && b < 0.998) ++mixed;
    }
    EXPECT_NEAR(lit, scale, 0.01) << "the line at " << line;
    if (scale >= 1) {
      EXPECT_LE(mixed, 2) << "the line at " << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Fractional,
                         testing::Values(std::pair{960, 600}, std::pair{1024, 640}, std::pair{1228, 768},
                                         std::pair{1728, 1080}, std::pair{3456, 2160}, std::pair{1170, 731},
                                         std::pair{448, 280}));

// Every pixel the text layer drew comes out in its own colour, wherever an
// output pixel lies wholly inside it: a character's diagonal strokes cross
// as a checkerboard's squares do, and are never evened out with what lies
// beside them. Returns the pixels looked at.
int text_keeps_its_colours(const PixelFrame& f, int width, int height) {
  const Picture p = scaled(f, width, height);
  // The output pixels wholly inside source pixel i of n: [ceil(i * out / n), floor((i + 1) * out / n)).
  const auto inside = [](int i, int out, int n) {
    return std::pair{(i * out + n - 1) / n, (i + 1) * out / n};
  };
  int looked = 0;
  for (int y = 0; y < H; ++y) {
    const auto [top, bottom] = inside(y, height, H);
    for (int x = 0; x < W; ++x) {
      if (!f.from_text(x, y)) continue;
      const auto [left, right] = inside(x, width, W);
      for (int oy = top; oy < bottom; ++oy) {
        for (int ox = left; ox < right; ++ox) {
          ++looked;
          if ((p.at(ox, oy) & 0xFFFFFF) != f.at(x, y)) {
            ADD_FAILURE() << "the text's pixel " << x << "," << y << " came out 0x" << std::hex
                          << (p.at(ox, oy) & 0xFFFFFF) << " at " << std::dec << ox << "," << oy;
            return looked;
          }
        }
      }
    }
  }
  return looked;
}

// From 1.5 up, where every machine pixel holds an output pixel of its own.
class FractionalText : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(FractionalText, TextKeepsItsColoursWhereItCrossesAsACheckerboardDoes) {
  const auto [width, height] = GetParam();
  // Noise in the text layer: two-colour diagonal blocks everywhere.
  PixelFrame f = noise();
  for (int i = 0; i < W * H; ++i) f.data()[i] |= view::FROM_TEXT;
  EXPECT_GT(text_keeps_its_colours(f, width, height), W * H / 2);
}

// The drill's own labels over its dithered field: white and red strokes,
// and the reversed "Ｆ１：終了" whose strokes show the field.
TEST_P(FractionalText, TheDrillsLabelsKeepTheirColoursAndTheFieldIsEvenBesideThem) {
  const auto [width, height] = GetParam();
  test::Rig rig;
  services::TickTimer timer(rig.host);
  drill::start_up(rig.m, timer);
  PixelFrame f;
  view::compose_pixels(rig.m.screen(), 0, f);
  EXPECT_GT(text_keeps_its_colours(f, width, height), 1000);
  // Right of the labels, on their rows, the field is its even colour.
  const Picture p = scaled(f, width, height);
  const double scale = static_cast<double>(width) / W;
  for (const int row : {21, 22, 24}) {
    const std::uint32_t px = p.at(static_cast<int>(200 * scale), static_cast<int>((row * 16 + 8) * scale));
    EXPECT_NEAR(blue(px), 0.5, 0.01) << "text row " << row + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FractionalText,
                         testing::Values(std::pair{960, 600}, std::pair{1024, 640}, std::pair{1228, 768},
                                         std::pair{1728, 1080}, std::pair{3456, 2160}, std::pair{1170, 731}));

// Yellow strokes over the field, as the drill draws its big digits: the
// strokes keep their colour in their middle, and the field beside them is
// even.
TEST_P(Fractional, StrokesOverTheFieldStaySharp) {
  const auto [width, height] = GetParam();
  const double scale = static_cast<double>(width) / W;
  constexpr std::uint32_t YELLOW = 0xFFFF00;
  const Picture p = scaled(frame_of([](int x, int y) { return x % 8 == 3 ? YELLOW : (x + y) % 2 ? BLUE : BLACK; }),
                           width, height);
  for (int line = 3; line < W; line += 8) {
    // Where some pixel lies wholly inside the stroke.
    if (scale >= 2) {
      EXPECT_EQ(p.at(static_cast<int>((line + 0.5) * scale), height / 2) & 0xFFFFFF, YELLOW) << "the line at " << line;
    }
    // Two machine pixels from the stroke, the field's even colour.
    const int field_x = static_cast<int>((line + 2.5) * scale);
    EXPECT_NEAR(blue(p.at(field_x, height / 2)), 0.5, 0.01) << "beside the line at " << line;
    EXPECT_EQ(p.at(field_x, height / 2) >> 8 & 0xFFFF, 0u) << "no yellow beside the line at " << line;
  }
}

// Checkerboards of other colours side by side in the same rows: each is
// drawn in the even colour of its own two.
TEST_P(Fractional, EachCheckerboardTakesTheColourOfItsOwnPair) {
  const auto [width, height] = GetParam();
  const double scale = static_cast<double>(width) / W;
  const Picture p = scaled(frame_of([](int x, int y) {
                             const bool lit = (x + y) % 2 != 0;
                             if (x >= 200 && x < 400) return lit ? WHITE : BLACK;
                             return lit ? BLUE : BLACK;
                           }),
                           width, height);
  for (const int middle : {100, 300, 520}) {
    const std::uint32_t px = p.at(static_cast<int>(middle * scale), height / 2);
    const bool white = middle == 300;
    EXPECT_NEAR(blue(px), 0.5, 0.01) << "at " << middle;
    EXPECT_NEAR(light(px >> 16 & 0xFF), white ? 0.5 : 0, 0.01) << "at " << middle;
  }
}

// Stripes the picture itself has stay stripes at 1.5: only the dithered
// field is evened. (So the measure above sees stripes where there are any.)
TEST(Scaler, KeepsThePicturesOwnStripesAtOneAndAHalf) {
  EXPECT_GT(stripe_spread(scaled(frame_of([](int x, int) { return x % 2 ? BLUE : BLACK; }), 960, 600)), 0.2);
  EXPECT_GT(stripe_spread(scaled(frame_of([](int, int y) { return y % 2 ? BLUE : BLACK; }), 960, 600)), 0.2);
}

// Drawing again over the picture drawn last: only the rows a change reaches
// are drawn, and the picture is the one drawn anew. A pixel changed in the
// field also changes the checkerboards of the rows beside it.
class Redraw : public testing::TestWithParam<std::pair<int, int>> {};

PixelFrame field_with_box() {
  return frame_of([](int x, int y) {
    if (x >= 200 && x < 440 && y >= 150 && y < 250) return (x == 200 || y == 150) ? WHITE : BLUE;
    return (x + y) % 2 ? BLUE : BLACK;
  });
}

TEST_P(Redraw, DrawsOnlyTheChangedRowsAndTheSamePicture) {
  const auto [width, height] = GetParam();
  const PixelFrame before = field_with_box();
  const std::vector<std::function<void(PixelFrame&)>> changes = {
      [](PixelFrame& f) { f.data()[100 * W + 50] = WHITE; },
      [](PixelFrame& f) { f.data()[0 * W + 639] = WHITE; },
      [](PixelFrame& f) { f.data()[399 * W + 0] = WHITE; },
      [](PixelFrame& f) { std::fill_n(f.data() + 200 * W + 300, 8, WHITE); },
      [](PixelFrame& f) { f.data()[151 * W + 201] = BLACK; },
      // The field's first and last rows keep their checkerboard only by the row beside them.
      [](PixelFrame& f) { f.data()[1 * W + 50] = WHITE; },
      [](PixelFrame& f) { f.data()[398 * W + 50] = WHITE; },
  };
  for (std::size_t c = 0; c < changes.size(); ++c) {
    PixelFrame after = before;
    changes[c](after);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width * height));
    const view::Target to{out.data(), width, height, std::ptrdiff_t{width} * 4, PixelOrder::XRGB};
    view::Scaler s;
    EXPECT_EQ(s.redraw(before, to), (view::Scaler::Rows{0, height}));
    const std::vector<std::uint32_t> old = out;
    const view::Scaler::Rows rows = s.redraw(after, to);
    EXPECT_EQ(out, scaled(after, width, height).pixels) << "change " << c;
    EXPECT_LT(rows.first, rows.end) << "change " << c;
    EXPECT_LT(rows.end - rows.first, height / 4) << "change " << c;
    // Outside the rows said to be drawn nothing was touched.
    for (int y = 0; y < height; ++y) {
      if (y >= rows.first && y < rows.end) continue;
      const auto at = static_cast<std::ptrdiff_t>(y) * width;
      ASSERT_TRUE(std::equal(out.begin() + at, out.begin() + at + width, old.begin() + at)) << "change " << c;
    }
    EXPECT_EQ(s.redraw(after, to), (view::Scaler::Rows{0, 0})) << "change " << c;
  }
}

// Another place to draw in holds nothing this scaler drew: it is drawn wholly.
TEST_P(Redraw, AnotherTargetIsDrawnWholly) {
  const auto [width, height] = GetParam();
  const PixelFrame f = field_with_box();
  view::Scaler s;
  std::vector<std::uint32_t> first(static_cast<std::size_t>(width * height)), second(first.size());
  s.draw(f, {first.data(), width, height, std::ptrdiff_t{width} * 4, PixelOrder::XRGB});
  EXPECT_EQ(s.redraw(f, {second.data(), width, height, std::ptrdiff_t{width} * 4, PixelOrder::XRGB}),
            (view::Scaler::Rows{0, height}));
  EXPECT_EQ(second, first);
  // A frame drawn by draw() is not kept: what follows it is drawn wholly.
  PixelFrame changed = f;
  changed.data()[0] = WHITE;
  s.draw(f, {second.data(), width, height, std::ptrdiff_t{width} * 4, PixelOrder::XRGB});
  EXPECT_EQ(s.redraw(changed, {second.data(), width, height, std::ptrdiff_t{width} * 4, PixelOrder::XRGB}),
            (view::Scaler::Rows{0, height}));
  EXPECT_EQ(second, scaled(changed, width, height).pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Redraw,
                         testing::Values(std::pair{640, 400}, std::pair{960, 600}, std::pair{1280, 800},
                                         std::pair{1366, 853}, std::pair{3456, 2160}, std::pair{500, 312}));

// A window sent its picture a band at a time, from one band or two by
// turns: each band it is sent is copied where it goes, and the band given
// back is scribbled over first, so that a scaler reading what it may no
// longer read draws a wrong picture.
class BandedWindow {
 public:
  BandedWindow(int width, int height, int rows, int buffers)
      : shown_{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), 0x123456)},
        rows_(rows),
        buffers_(static_cast<std::size_t>(buffers), std::vector<std::uint32_t>(static_cast<std::size_t>(width * rows))) {}
  view::Bands bands() {
    return {buffers_[current_].data(), shown_.width, shown_.height, rows_, std::ptrdiff_t{shown_.width} * 4,
            PixelOrder::XRGB, [this](int first, int end) { return send(first, end); }};
  }
  const Picture& shown() const { return shown_; }
  // The rows sent since this was last asked, [first, end): none as {0, 0}.
  // False where they were not sent in order, each band at most full.
  view::Scaler::Rows take_sent(bool& in_order) {
    in_order = in_order_;
    in_order_ = true;
    const view::Scaler::Rows s = sent_;
    sent_ = {0, 0};
    return s;
  }

 private:
  void* send(int first, int end) {
    in_order_ = in_order_ && first < end && end - first <= rows_ && (sent_.first == sent_.end || first == sent_.end);
    if (sent_.first == sent_.end) sent_.first = first;
    sent_.end = end;
    const std::vector<std::uint32_t>& band = buffers_[current_];
    std::copy_n(band.begin(), static_cast<std::ptrdiff_t>(end - first) * shown_.width,
                shown_.pixels.begin() + static_cast<std::ptrdiff_t>(first) * shown_.width);
    current_ = (current_ + 1) % buffers_.size();
    std::fill(buffers_[current_].begin(), buffers_[current_].end(), 0xDEADBEEF);
    return buffers_[current_].data();
  }

  Picture shown_;
  int rows_;
  std::vector<std::vector<std::uint32_t>> buffers_;
  std::size_t current_ = 0;
  view::Scaler::Rows sent_{0, 0};
  bool in_order_ = true;
};

struct BandCase {
  int width, height, rows, buffers;
};

class Banded : public testing::TestWithParam<BandCase> {};

// Whatever the bands' height, at whole scales and others, in one band or
// two: the picture drawn whole, rows alike copied across bands included;
// then a change redraws and sends only the rows it reaches, no change sends
// nothing, and after forget() all is sent again.
TEST_P(Banded, MakeThePictureDrawnWholeAndSendOnlyWhatChanges) {
  const BandCase& c = GetParam();
  const PixelFrame before = field_with_box();
  PixelFrame after = before;
  std::fill_n(after.data() + 200 * W + 300, 8, WHITE);
  BandedWindow window(c.width, c.height, c.rows, c.buffers);
  view::Scaler s;
  bool in_order = false;
  EXPECT_EQ(s.redraw(before, window.bands()), (view::Scaler::Rows{0, c.height}));
  EXPECT_EQ(window.take_sent(in_order), (view::Scaler::Rows{0, c.height}));
  EXPECT_TRUE(in_order);
  ASSERT_EQ(window.shown().pixels, scaled(before, c.width, c.height).pixels);

  const view::Scaler::Rows rows = s.redraw(after, window.bands());
  EXPECT_EQ(window.take_sent(in_order), rows);
  EXPECT_TRUE(in_order);
  EXPECT_LT(rows.first, rows.end);
  EXPECT_LT(rows.end - rows.first, c.height / 4);
  EXPECT_EQ(window.shown().pixels, scaled(after, c.width, c.height).pixels);

  EXPECT_EQ(s.redraw(after, window.bands()), (view::Scaler::Rows{0, 0}));
  EXPECT_EQ(window.take_sent(in_order), (view::Scaler::Rows{0, 0}));
  s.forget();
  EXPECT_EQ(s.redraw(before, window.bands()), (view::Scaler::Rows{0, c.height}));
  EXPECT_EQ(window.take_sent(in_order), (view::Scaler::Rows{0, c.height}));
  EXPECT_EQ(window.shown().pixels, scaled(before, c.width, c.height).pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Banded,
                         testing::Values(BandCase{640, 400, 1, 1}, BandCase{1280, 800, 7, 2}, BandCase{960, 600, 7, 1},
                                         BandCase{1728, 1080, 37, 2}, BandCase{1228, 768, 5, 1},
                                         BandCase{2560, 1600, 1, 2}, BandCase{2560, 1600, 3, 1},
                                         BandCase{3456, 2160, 18, 2}, BandCase{500, 312, 1000, 2}),
                         [](const testing::TestParamInfo<BandCase>& i) {
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height) + "_rows" +
                                  std::to_string(i.param.rows) + "_bands" + std::to_string(i.param.buffers);
                         });

// A picture drawn in bands and one drawn into a whole target are of two
// places: neither is taken for the other, and each is drawn wholly.
TEST(Scaler, BandsAndATargetAreNotTakenForEachOther) {
  constexpr int width = 960, height = 600;
  const PixelFrame f = field_with_box();
  BandedWindow window(width, height, 16, 2);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width * height));
  const view::Target to{out.data(), width, height, std::ptrdiff_t{width} * 4, PixelOrder::XRGB};
  view::Scaler s;
  EXPECT_EQ(s.redraw(f, window.bands()), (view::Scaler::Rows{0, height}));
  EXPECT_EQ(s.redraw(f, to), (view::Scaler::Rows{0, height}));
  EXPECT_EQ(out, window.shown().pixels);
  EXPECT_EQ(s.redraw(f, window.bands()), (view::Scaler::Rows{0, height}));
}

struct FitCase {
  int width, height;
  view::Rect picture;
};

class Fit : public testing::TestWithParam<FitCase> {};

TEST_P(Fit, IsTheLargestPictureOfTheMachinesShapeCentred) {
  const FitCase& c = GetParam();
  EXPECT_EQ(view::fit_picture(c.width, c.height), c.picture);
}

INSTANTIATE_TEST_SUITE_P(Areas, Fit,
                         testing::Values(FitCase{1280, 800, {0, 0, 1280, 800}}, FitCase{1366, 768, {69, 0, 1228, 768}},
                                         FitCase{1920, 1080, {96, 0, 1728, 1080}},
                                         FitCase{390, 844, {0, 300, 390, 243}}, FitCase{0, 0, {0, 0, 1, 1}}));

}  // namespace
