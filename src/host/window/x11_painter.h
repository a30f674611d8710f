// The picture sent straight to the window's X server a band of rows at a
// time, through memory shared with the server where it offers that. SDL's
// window surface would hold every pixel of the window, and the server map
// them all: 7.5 MB at 1728 x 1080, 33 MB full screen on 4K, each page
// touched afresh when the window opens or grows. The bands are two of
// 512 KB, whatever the window's size: larger, a frame would go in fewer
// requests (each wakes the server) but take more memory.
#pragma once

#include <SDL_video.h>

#include <functional>
#include <memory>

#include "view/scaler.h"

namespace host::window::x11 {

class Painter {
 public:
  // None where the window is not on X, or its pixels are not 32-bit XRGB
  // in this machine's byte order: SDL's window surface draws those.
  static std::unique_ptr<Painter> open(SDL_Window* window);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Paints black what lies around `picture` in the window's `width` x `height`.
  void paint_around(int width, int height, const view::Rect& picture);
  // Bands for `picture`, each sent where its rows lie in the window.
  view::Bands bands(const view::Rect& picture);
  // `shown` is done before anything more goes to the X server: the bars
  // painted and the first band drawn meanwhile are kept until then, and
  // sent after it. Done at finish() at the latest.
  void before_sending(std::function<void()> shown);
  // Waits until the X server has read every band sent: none is drawn into
  // while the server reads it, and none of its answers is left for SDL.
  void finish();

 private:
  struct Impl;
  explicit Painter(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace host::window::x11
