#include "host/window/x11_painter.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>
#include <vector>

namespace host::window::x11 {

namespace {

// A band's bytes: at least one row of the widest window X has (32767
// pixels, 128 KB); 75 rows of a window 1728 pixels wide.
constexpr std::size_t BAND_BYTES = 512 * 1024;

bool refused = false;
extern "C" int note_refusal(Display*, XErrorEvent*) {
  refused = true;
  return 0;
}

// The window's pixels are 32-bit words 0x00RRGGBB, in the byte order of
// this machine's own words: the scaler's XRGB as it is. (SDL gives its
// windows a DirectColor visual where there is one, with colours that are
// the pixels' own values, as TrueColor's are.)
bool takes_xrgb(Display* d, const XWindowAttributes& a) {
  const Visual* v = a.visual;
  if (v == nullptr || (v->c_class != TrueColor && v->c_class != DirectColor) || v->red_mask != 0xFF0000 ||
      v->green_mask != 0xFF00 ||
      v->blue_mask != 0xFF || (a.depth != 24 && a.depth != 32)) {
    return false;
  }
  const int native = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  if (ImageByteOrder(d) != native) return false;
  int n = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(d, &n);
  bool words = false;
  for (int i = 0; i < n; ++i) words = words || (formats[i].depth == a.depth && formats[i].bits_per_pixel == 32);
  if (formats != nullptr) XFree(formats);
  return words;
}

// Whether `e` is the X server's word that it has read the band `arg` names.
struct Reading {
  int completion;
  ShmSeg segment;
};
extern "C" Bool has_read(Display*, XEvent* e, XPointer arg) {
  const auto* r = reinterpret_cast<const Reading*>(arg);
  return e->type == r->completion && reinterpret_cast<const XShmCompletionEvent*>(e)->shmseg == r->segment;
}

}  // namespace

struct Painter::Impl {
  Display* d = nullptr;
  Window w = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int completion = -1;  // the event type of the server's word that it has read a band; -1 unshared
  struct Band {
    XShmSegmentInfo shm{};
    std::vector<std::uint8_t> own;  // the band itself, where it is not shared
    std::uint8_t* pixels = nullptr;
    XImage* image = nullptr;  // of the picture's width
    bool read = true;         // the server is done with it
  };
  // Two by turns where they are shared: one is drawn while the server reads
  // the other. One is enough where they are not: Xlib copies it as it sends it.
  std::array<Band, 2> bands;
  std::size_t count = 1, current = 0;
  view::Rect picture{};
  // What waits for before_sending's `shown`: it, and the bars painted meanwhile.
  std::function<void()> held;
  std::vector<XRectangle> held_bars;

  void let_go() {
    if (!held) return;
    std::exchange(held, {})();
    if (!held_bars.empty()) {
      XFillRectangles(d, w, gc, held_bars.data(), static_cast<int>(held_bars.size()));
      held_bars.clear();
    }
  }

  ~Impl() {
    held = {};  // a run that ends before its first frame is sent does not show the window now
    finish();
    for (Band& b : bands) {
      if (b.image != nullptr) {
        b.image->data = nullptr;  // the band's memory is not the image's to free
        XDestroyImage(b.image);
      }
      if (b.shm.shmaddr != nullptr) {
        XShmDetach(d, &b.shm);
        shmdt(b.shm.shmaddr);
      }
    }
    if (gc != nullptr) XFreeGC(d, gc);
    XFlush(d);
  }

  // Shared memory where the server offers it and can attach it (a server on
  // another machine cannot); false where it cannot, with nothing left over.
  bool share() {
    if (XShmQueryExtension(d) != True) return false;
    std::size_t made = 0;
    for (; made < bands.size(); ++made) {
      XShmSegmentInfo& s = bands[made].shm;
      s.shmid = shmget(IPC_PRIVATE, BAND_BYTES, IPC_CREAT | 0600);
      if (s.shmid < 0) break;
      void* at = shmat(s.shmid, nullptr, 0);
      if (at == reinterpret_cast<void*>(-1)) {
        shmctl(s.shmid, IPC_RMID, nullptr);
        break;
      }
      s.shmaddr = static_cast<char*>(at);
      s.readOnly = False;
    }
    bool attached = made == bands.size();
    if (attached) {
      XSync(d, False);
      refused = false;
      XErrorHandler ours = XSetErrorHandler(note_refusal);
      for (Band& b : bands) XShmAttach(d, &b.shm);
      XSync(d, False);
      attached = !refused;
      // Any that was taken is let go again; the others' refusals are no news.
      if (!attached) {
        for (Band& b : bands) XShmDetach(d, &b.shm);
        XSync(d, False);
      }
      XSetErrorHandler(ours);
    }
    for (std::size_t i = 0; i < made; ++i) {
      XShmSegmentInfo& s = bands[i].shm;
      // Gone once both sides have let go of it, however the process ends.
      shmctl(s.shmid, IPC_RMID, nullptr);
      if (!attached) {
        shmdt(s.shmaddr);
        s = XShmSegmentInfo{};
      }
    }
    if (!attached) return false;
    for (Band& b : bands) {
      b.pixels = reinterpret_cast<std::uint8_t*>(b.shm.shmaddr);
      // Its pages taken now, while the window manager works, not as the first frame is drawn.
      std::memset(b.pixels, 0, BAND_BYTES);
    }
    completion = XShmGetEventBase(d) + ShmCompletion;
    count = bands.size();
    return true;
  }

  void wait(Band& b) {
    if (b.read) return;
    Reading r{completion, b.shm.shmseg};
    XEvent e;
    XIfEvent(d, &e, has_read, reinterpret_cast<XPointer>(&r));
    b.read = true;
  }

  void finish() {
    let_go();
    for (Band& b : bands) wait(b);
  }

  int rows() const { return std::max(1, static_cast<int>(BAND_BYTES / (static_cast<std::size_t>(picture.width) * 4))); }

  void* send(int first, int end) {
    let_go();
    Band& b = bands[current];
    const auto width = static_cast<unsigned>(picture.width), height = static_cast<unsigned>(end - first);
    if (completion >= 0) {
      XShmPutImage(d, w, gc, b.image, 0, 0, picture.x, picture.y + first, width, height, True);
      b.read = false;
      // On its way while the next band is drawn.
      XFlush(d);
    } else {
      XPutImage(d, w, gc, b.image, 0, 0, picture.x, picture.y + first, width, height);
    }
    current = (current + 1) % count;
    wait(bands[current]);
    return bands[current].pixels;
  }
};

Painter::Painter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Painter::~Painter() = default;

std::unique_ptr<Painter> Painter::open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->d = info.info.x11.display;
  impl->w = info.info.x11.window;
  XWindowAttributes a{};
  if (XGetWindowAttributes(impl->d, impl->w, &a) == 0 || !takes_xrgb(impl->d, a)) return nullptr;
  impl->visual = a.visual;
  impl->depth = a.depth;
  XGCValues black{};
  black.foreground = 0;
  black.graphics_exposures = False;
  impl->gc = XCreateGC(impl->d, impl->w, GCForeground | GCGraphicsExposures, &black);
  if (!impl->share()) {
    impl->bands[0].own.resize(BAND_BYTES);
    impl->bands[0].pixels = impl->bands[0].own.data();
  }
  return std::unique_ptr<Painter>(new Painter(std::move(impl)));
}

void Painter::paint_around(int width, int height, const view::Rect& p) {
  XRectangle bars[4];
  int n = 0;
  const auto bar = [&](int x, int y, int w, int h) {
    if (w > 0 && h > 0) {
      bars[n++] = {static_cast<short>(x), static_cast<short>(y), static_cast<unsigned short>(w),
                   static_cast<unsigned short>(h)};
    }
  };
  bar(0, 0, width, p.y);
  bar(0, p.y + p.height, width, height - p.y - p.height);
  bar(0, p.y, p.x, p.height);
  bar(p.x + p.width, p.y, width - p.x - p.width, p.height);
  if (impl_->held) {
    impl_->held_bars.assign(bars, bars + n);
  } else if (n > 0) {
    XFillRectangles(impl_->d, impl_->w, impl_->gc, bars, n);
  }
}

view::Bands Painter::bands(const view::Rect& p) {
  Impl& m = *impl_;
  const bool width_changed = m.picture.width != p.width;
  m.picture = p;
  const int rows = m.rows();
  for (std::size_t i = 0; i < m.count; ++i) {
    Impl::Band& b = m.bands[i];
    if (b.image != nullptr && !width_changed) continue;
    m.wait(b);
    if (b.image != nullptr) {
      b.image->data = nullptr;
      XDestroyImage(b.image);
    }
    const auto width = static_cast<unsigned>(p.width), height = static_cast<unsigned>(rows);
    char* data = reinterpret_cast<char*>(b.pixels);
    b.image = m.completion >= 0 ? XShmCreateImage(m.d, m.visual, static_cast<unsigned>(m.depth), ZPixmap, data, &b.shm,
                                                  width, height)
                                : XCreateImage(m.d, m.visual, static_cast<unsigned>(m.depth), ZPixmap, 0, data, width,
                                               height, 32, p.width * 4);
    if (b.image == nullptr) {
      m.picture = {};
      throw std::runtime_error("cannot draw in the window: out of memory");
    }
  }
  Impl::Band& b = m.bands[m.current];
  return {b.pixels, p.width, p.height, rows, b.image->bytes_per_line, view::PixelOrder::XRGB,
          [&m](int first, int end) { return m.send(first, end); }};
}

void Painter::before_sending(std::function<void()> shown) { impl_->held = std::move(shown); }

void Painter::finish() { impl_->finish(); }

}  // namespace host::window::x11
