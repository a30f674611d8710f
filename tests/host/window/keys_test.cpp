// SDL key presses as the PC-9801 keys the drill compares whole.
#include "host/window/keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "support/drill_keys.h"
#include "host/window/viewport.h"

namespace {

using host::window::key_code;

struct Press {
  SDL_Scancode scancode;
  SDL_Keycode key;
  Uint16 mod;
  pc98::KeyCode expected;
};

TEST(WindowKeys, KeysOfTheDrill) {
  const Press cases[] = {
      {SDL_SCANCODE_1, SDLK_1, KMOD_NONE, console::KEY_MAIN_DIGITS[1]},
      {SDL_SCANCODE_0, SDLK_0, KMOD_NONE, console::KEY_MAIN_DIGITS[0]},
      {SDL_SCANCODE_9, SDLK_9, KMOD_NUM, console::KEY_MAIN_DIGITS[9]},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, console::KEY_PAD_DIGITS[0]},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, console::KEY_PAD_DIGITS[5]},  // NumLock off: still 5
      {SDL_SCANCODE_KP_9, SDLK_KP_9, KMOD_NUM, console::KEY_PAD_DIGITS[9]},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, console::KEY_ENTER},
      {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, console::KEY_ENTER},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, console::KEY_BACKSPACE},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, console::KEY_F1},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, console::KEY_F1},
      {SDL_SCANCODE_Y, SDLK_y, KMOD_NONE, console::KEY_SMALL_Y},
      {SDL_SCANCODE_Y, SDLK_y, KMOD_LSHIFT, console::KEY_Y},
      {SDL_SCANCODE_Y, SDLK_y, KMOD_CAPS, console::KEY_Y},
      {SDL_SCANCODE_Y, SDLK_y, KMOD_CAPS | KMOD_RSHIFT, console::KEY_SMALL_Y},
      {SDL_SCANCODE_N, SDLK_n, KMOD_NONE, console::KEY_SMALL_N},
      {SDL_SCANCODE_N, SDLK_n, KMOD_RSHIFT, console::KEY_N},
      // A German layout's Y sits where the US Z is: the letter counts.
      {SDL_SCANCODE_Z, SDLK_y, KMOD_LSHIFT, console::KEY_Y},
  };
  for (const Press& c : cases) {
    EXPECT_EQ(key_code(c.scancode, c.key, c.mod), c.expected) << SDL_GetScancodeName(c.scancode) << " " << c.mod;
  }
}

TEST(WindowKeys, OtherKeysAreNoneOfTheDrillsKeys) {
  const Press cases[] = {
      {SDL_SCANCODE_F2, SDLK_F2, KMOD_NONE, pc98::make_key(0x63, 0)},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, pc98::make_key(0x6B, 0)},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, pc98::KEY_UNKNOWN},
      {SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, pc98::make_key(0x01, '!')},
      {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, pc98::make_key(pc98::scan::A, 'a')},
      {SDL_SCANCODE_C, SDLK_c, KMOD_LCTRL, pc98::make_key(pc98::scan::C, 0x03)},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, pc98::make_key(pc98::scan::SPACE, ' ')},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, pc98::make_key(pc98::scan::MINUS, '-')},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, pc98::make_key(pc98::scan::PAD_PLUS, '+')},
      {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, pc98::make_key(pc98::scan::UP, 0)},
  };
  for (const Press& c : cases) {
    const auto k = key_code(c.scancode, c.key, c.mod);
    ASSERT_TRUE(k.has_value()) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(*k, c.expected) << SDL_GetScancodeName(c.scancode);
    EXPECT_FALSE(test::drill_knows(*k)) << SDL_GetScancodeName(c.scancode);
  }
  for (SDL_Scancode alone : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK,
                             SDL_SCANCODE_NUMLOCKCLEAR}) {
    EXPECT_FALSE(key_code(alone, SDL_GetKeyFromScancode(alone), KMOD_NONE).has_value()) << SDL_GetScancodeName(alone);
  }
}

TEST(WindowViewport, WholeScalesCentredElseShrunkWithAspectKept) {
  using host::window::fit;
  using host::window::Viewport;
  struct Case {
    int w, h;
    Viewport expected;
  };
  const Case cases[] = {
      {1280, 800, {0, 0, 1280, 800}},     {640, 400, {0, 0, 640, 400}},     {1920, 1080, {320, 140, 1280, 800}},
      {1300, 2000, {10, 600, 1280, 800}}, {1920, 1200, {0, 0, 1920, 1200}}, {1919, 1200, {319, 200, 1280, 800}},
      {320, 400, {0, 100, 320, 200}},     {640, 300, {80, 0, 480, 300}},
  };
  for (const Case& c : cases) EXPECT_EQ(fit(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

}  // namespace
