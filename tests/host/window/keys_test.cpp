// SDL key presses as the PC-9801 keys the drill compares whole.
#include "host/window/keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "support/drill_keys.h"

namespace {

using host::window::key_code;

// One key press as SDL reports it and the code it must become. The scancode is the key's place on
// the keyboard, key is what the layout puts there, and mod is a mask of KMOD_ bits.
struct Press {
  SDL_Scancode scancode;
  SDL_Keycode key;
  Uint16 mod;
  pc98::KeyCode expected;
};

TEST(WindowKeys, KeysOfTheDrill) {
  // Caps Lock and Shift cancel out for letters: either alone gives Y, both together give y. Num
  // Lock changes nothing for the digits, and the two Enter keys give one code.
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
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, pc98::KEY_ESC},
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
    // key_code returns an optional, and an empty one equals no key code, so a press that gives no
    // key fails here as well.
    EXPECT_EQ(key_code(c.scancode, c.key, c.mod), c.expected) << SDL_GetScancodeName(c.scancode) << " " << c.mod;
  }
}

// A layout's full-width form, as an input method may name a key, is the
// key of its ASCII; another character beyond ASCII is none of the machine's.
TEST(WindowKeys, AFullWidthFormIsTheKeyOfItsAscii) {
  const Press cases[] = {
      {SDL_SCANCODE_UNKNOWN, 0xFF15, KMOD_NONE, console::KEY_MAIN_DIGITS[5]},  // ５
      {SDL_SCANCODE_Y, 0xFF59, KMOD_NONE, console::KEY_SMALL_Y},              // ｙ
      {SDL_SCANCODE_Y, 0xFF59, KMOD_LSHIFT, console::KEY_Y},
      {SDL_SCANCODE_N, 0xFF2E, KMOD_NONE, console::KEY_N},                    // Ｎ
      {SDL_SCANCODE_Q, 0x439, KMOD_NONE, pc98::KEY_UNKNOWN},                  // й
      {SDL_SCANCODE_5, 0xFF15, KMOD_LCTRL, pc98::KEY_UNKNOWN},
  };
  for (const Press& c : cases) {
    EXPECT_EQ(key_code(c.scancode, c.key, c.mod), c.expected) << std::hex << c.key << " " << c.mod;
  }
}

// A key press whose text SDL may send after it: every key of a character and
// the pad's keys but Enter; the text that comes after any other is not its.
TEST(WindowKeys, KnowsWhichPressesMayTypeText) {
  struct Row {
    SDL_Scancode scancode;
    SDL_Keycode key;
    bool types;
  };
  const Row rows[] = {
      {SDL_SCANCODE_5, SDLK_5, true},          {SDL_SCANCODE_2, SDLK_2, true},  // é on AZERTY
      {SDL_SCANCODE_Y, SDLK_y, true},          {SDL_SCANCODE_SPACE, SDLK_SPACE, true},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, true},    {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, true},
      {SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true},
      {SDL_SCANCODE_Q, 0x439, true},           {SDL_SCANCODE_INTERNATIONAL1, SDLK_UNKNOWN, true},
      {SDL_SCANCODE_F1, SDLK_F1, false},       {SDL_SCANCODE_UP, SDLK_UP, false},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, false}, {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, false},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false}, {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false},
      {SDL_SCANCODE_TAB, SDLK_TAB, false},     {SDL_SCANCODE_DELETE, SDLK_DELETE, false},
      {SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(host::window::may_type_text(r.scancode, r.key), r.types) << SDL_GetScancodeName(r.scancode);
  }
}

// On AZERTY the main row gives digits with Shift; SDL names those keys by
// their digits either way.
TEST(WindowKeys, ShiftedMainRowGivesTheDigitWhereTheLayoutShiftsDigits) {
  for (int d = 0; d < 10; ++d) {
    // SDL numbers the main row 1 to 9 and then 0, so 0 is picked apart: d = 3 gives SDL_SCANCODE_1
    // + 2, the 3 key. The keycodes for digits are their ASCII characters and need no such case.
    const auto scancode = static_cast<SDL_Scancode>(d == 0 ? SDL_SCANCODE_0 : SDL_SCANCODE_1 + d - 1);
    const auto key = static_cast<SDL_Keycode>('0' + d);
    const auto digit = console::KEY_MAIN_DIGITS[static_cast<std::size_t>(d)];
    // The last argument says that the layout gives its digits with Shift. With it the digit comes
    // out shifted or not; without it Shift gives another key.
    EXPECT_EQ(key_code(scancode, key, KMOD_LSHIFT, true), digit) << d;
    EXPECT_EQ(key_code(scancode, key, KMOD_NONE, true), digit) << d;
    EXPECT_NE(key_code(scancode, key, KMOD_RSHIFT, false), digit) << d;  // us, de, jp: refused
  }
  // Only the main row: the keypad and letters are as on any layout.
  EXPECT_EQ(key_code(SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, true), pc98::key_for_ascii('A'));
  // With the flag set, Shift still makes _ from the minus key, though that key stands in the same
  // row as the digits.
  EXPECT_EQ(key_code(SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_LSHIFT, true), pc98::key_for_ascii('_'));
}

// Ctrl or Alt with any key is one key the drill does not know (Ctrl-C, the
// break, never gets here).
TEST(WindowKeys, CtrlOrAltWithAKeyIsOneUnknownKey) {
  // The other modifiers do not matter once Ctrl or Alt is down: Alt with Shift and Ctrl with Num
  // Lock give the same unknown key. Enter and F1 lose their meaning too.
  const Press cases[] = {
      {SDL_SCANCODE_5, SDLK_5, KMOD_LCTRL, pc98::KEY_UNKNOWN},
      {SDL_SCANCODE_Y, SDLK_y, KMOD_LALT, pc98::KEY_UNKNOWN},
      {SDL_SCANCODE_Y, SDLK_y, KMOD_RALT | KMOD_LSHIFT, pc98::KEY_UNKNOWN},
      {SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_RCTRL | KMOD_NUM, pc98::KEY_UNKNOWN},
      {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LCTRL, pc98::KEY_UNKNOWN},
      {SDL_SCANCODE_F1, SDLK_F1, KMOD_LALT, pc98::KEY_UNKNOWN},
  };
  for (const Press& c : cases) {
    EXPECT_EQ(key_code(c.scancode, c.key, c.mod), c.expected) << SDL_GetScancodeName(c.scancode) << " " << c.mod;
  }
  // Ctrl pressed by itself is no key at all, which is an empty result and not KEY_UNKNOWN.
  EXPECT_FALSE(key_code(SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL).has_value());
}

TEST(WindowKeys, OtherKeysAreNoneOfTheDrillsKeys) {
  // make_key joins a scan code and a character, with 0 for keys that type none. The function keys
  // run on in order, so F10 is F2's 0x63 + 8 = 0x6B, while F12 has no code of its own and becomes
  // unknown.
  const Press cases[] = {
      {SDL_SCANCODE_F2, SDLK_F2, KMOD_NONE, pc98::make_key(0x63, 0)},
      {SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, pc98::make_key(0x6B, 0)},
      {SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, pc98::KEY_UNKNOWN},
      {SDL_SCANCODE_1, SDLK_1, KMOD_LSHIFT, pc98::make_key(0x01, '!')},
      {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, pc98::make_key(pc98::scan::A, 'a')},
      {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, pc98::make_key(pc98::scan::SPACE, ' ')},
      {SDL_SCANCODE_MINUS, SDLK_MINUS, KMOD_NONE, pc98::make_key(pc98::scan::MINUS, '-')},
      {SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, KMOD_NONE, pc98::make_key(pc98::scan::PAD_PLUS, '+')},
      {SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, pc98::make_key(pc98::scan::UP, 0)},
  };
  for (const Press& c : cases) {
    const auto k = key_code(c.scancode, c.key, c.mod);
    // Stops the test before the dereference below when there is no key.
    ASSERT_TRUE(k.has_value()) << SDL_GetScancodeName(c.scancode);
    EXPECT_EQ(*k, c.expected) << SDL_GetScancodeName(c.scancode);
    EXPECT_FALSE(test::drill_knows(*k)) << SDL_GetScancodeName(c.scancode);
  }
  // The modifier mask is empty here, so the keys are refused for what they are and not for a
  // modifier being down.
  for (SDL_Scancode alone : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK,
                             SDL_SCANCODE_NUMLOCKCLEAR}) {
    EXPECT_FALSE(key_code(alone, SDL_GetKeyFromScancode(alone), KMOD_NONE).has_value()) << SDL_GetScancodeName(alone);
  }
}

}  // namespace
