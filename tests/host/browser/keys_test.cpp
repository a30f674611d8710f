// Browser key presses (KeyboardEvent.code and .key) as the PC-9801 keys the
// drill compares whole.
#include "host/browser/keys.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "pc98/keyboard.h"

namespace {

using host::browser::key_code;
using host::browser::Modifiers;

constexpr Modifiers NONE{};
constexpr Modifiers SHIFT{true, false, false};
constexpr Modifiers CAPS{false, true, false};
constexpr Modifiers COMMAND{false, false, true};

struct Press {
  const char* code;
  const char* key;
  Modifiers mods;
  pc98::KeyCode expected;
};

TEST(BrowserKeys, KeysOfTheDrill) {
  const Press cases[] = {
      {"Digit1", "1", NONE, console::KEY_MAIN_DIGITS[1]},
      {"Digit0", "0", NONE, console::KEY_MAIN_DIGITS[0]},
      // A layout that puts another character on the main row: its place counts.
      {"Digit1", "&", NONE, console::KEY_MAIN_DIGITS[1]},
      {"Numpad0", "0", NONE, console::KEY_PAD_DIGITS[0]},
      {"Numpad5", "Clear", NONE, console::KEY_PAD_DIGITS[5]},  // NumLock off: still 5
      {"Numpad9", "9", NONE, console::KEY_PAD_DIGITS[9]},
      {"Enter", "Enter", NONE, console::KEY_ENTER},
      {"NumpadEnter", "Enter", NONE, console::KEY_ENTER},
      {"Backspace", "Backspace", NONE, console::KEY_BACKSPACE},
      {"F1", "F1", NONE, console::KEY_F1},
      {"Escape", "Escape", NONE, pc98::KEY_ESC},
      {"KeyY", "y", NONE, console::KEY_SMALL_Y},
      {"KeyY", "Y", SHIFT, console::KEY_Y},
      {"KeyN", "n", NONE, console::KEY_SMALL_N},
      {"KeyN", "N", SHIFT, console::KEY_N},
      // A German layout's Y sits where the US Z is: the letter counts.
      {"KeyZ", "y", NONE, console::KEY_SMALL_Y},
      // The touch keypad's buttons give no key text: Shift and CapsLock decide.
      {"KeyY", "", NONE, console::KEY_SMALL_Y},
      {"KeyY", "", SHIFT, console::KEY_Y},
      {"KeyY", "", CAPS, console::KEY_Y},
      {"KeyN", "", {true, true, false}, console::KEY_SMALL_N},
  };
  for (const Press& c : cases) EXPECT_EQ(key_code(c.code, c.key, c.mods), c.expected) << c.code << " " << c.key;
}

// A key that is a full-width form, as an input method in full-width mode or
// an on-screen keyboard gives it, is the key of its ASCII, with its place or
// without one.
TEST(BrowserKeys, AFullWidthFormIsTheKeyOfItsAscii) {
  const Press cases[] = {
      {"", "１", NONE, console::KEY_MAIN_DIGITS[1]},
      {"Digit0", "０", NONE, console::KEY_MAIN_DIGITS[0]},
      {"Numpad7", "７", NONE, console::KEY_PAD_DIGITS[7]},
      {"", "Ｙ", NONE, console::KEY_Y},
      {"KeyY", "ｙ", NONE, console::KEY_SMALL_Y},
      {"", "Ｎ", SHIFT, console::KEY_N},
      {"", "ｎ", NONE, console::KEY_SMALL_N},
      {"Digit1", "！", SHIFT, pc98::make_key(0x01, '!')},
      {"", "ｙ", COMMAND, pc98::KEY_UNKNOWN},
      // Not one full-width form: a kana, two characters.
      {"", "あ", NONE, pc98::KEY_UNKNOWN},
      {"", "１２", NONE, pc98::KEY_UNKNOWN},
  };
  for (const Press& c : cases) EXPECT_EQ(key_code(c.code, c.key, c.mods), c.expected) << c.code << " " << c.key;
}

TEST(BrowserKeys, OtherKeysHaveTheMachinesCodes) {
  const Press cases[] = {
      {"F2", "F2", NONE, pc98::make_key(0x63, 0)},
      {"F10", "F10", NONE, pc98::make_key(0x6B, 0)},
      {"F12", "F12", NONE, pc98::KEY_UNKNOWN},
      {"Digit1", "!", SHIFT, pc98::make_key(0x01, '!')},
      {"KeyA", "a", NONE, pc98::make_key(pc98::scan::A, 'a')},
      {"Space", " ", NONE, pc98::make_key(pc98::scan::SPACE, ' ')},
      {"Tab", "Tab", NONE, pc98::make_key(pc98::scan::TAB, '\t')},
      {"Minus", "-", NONE, pc98::make_key(pc98::scan::MINUS, '-')},
      {"IntlYen", "\\", NONE, pc98::make_key(pc98::scan::YEN, '\\')},
      {"ArrowUp", "ArrowUp", NONE, pc98::make_key(pc98::scan::UP, 0)},
      {"NumpadAdd", "+", NONE, pc98::make_key(pc98::scan::PAD_PLUS, '+')},
      // A character the machine's keyboard cannot type, a dead key.
      {"Quote", "ä", NONE, pc98::KEY_UNKNOWN},
      {"BracketLeft", "Dead", NONE, pc98::KEY_UNKNOWN},
      // A shortcut of the browser's: one key the drill refuses.
      {"KeyR", "r", COMMAND, pc98::KEY_UNKNOWN},
      {"Digit5", "5", COMMAND, pc98::KEY_UNKNOWN},
      {"Enter", "Enter", COMMAND, pc98::KEY_UNKNOWN},
  };
  for (const Press& c : cases) EXPECT_EQ(key_code(c.code, c.key, c.mods), c.expected) << c.code << " " << c.key;
}

TEST(BrowserKeys, ModifiersAloneSendNothing) {
  for (const char* code : {"ShiftLeft", "ShiftRight", "ControlLeft", "ControlRight", "AltLeft", "AltRight", "MetaLeft",
                           "MetaRight", "CapsLock"}) {
    EXPECT_EQ(key_code(code, code, COMMAND), std::nullopt) << code;
    EXPECT_EQ(key_code(code, code, NONE), std::nullopt) << code;
  }
}

}  // namespace
