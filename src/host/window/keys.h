// The PC-9801 key that an SDL key press stands for. Keys are told apart by
// their place on the keyboard (main row against numeric pad), letters by the
// letter the layout gives them, so a pupil's Y is Y on any layout.
#pragma once

#include <SDL_keyboard.h>

#include <optional>

#include "pc98/keyboard.h"
#include "pc98/keycode.h"

namespace host::window {

// The KeyCode for a key press (scan code, the layout's key and the modifier
// state); nothing for a modifier key pressed alone. A key with Ctrl or Alt
// held is pc98::KEY_UNKNOWN. `digits_need_shift` tells of a layout whose
// main row gives digits only with Shift (AZERTY): there Shift and the key
// marked 1 give 1, as the key alone does.
std::optional<pc98::KeyCode> key_code(SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers,
                                      bool digits_need_shift = false);

// Whether SDL may send text for a key press, right after it: a key of a
// character or of the numeric pad may type one. That text is the press's
// own, which key_code() has already taken; text with no such press before
// it (what an input method commits, a character the keyboard's layout has no
// key for) gives keys of its own.
bool may_type_text(SDL_Scancode scancode, SDL_Keycode key);

}  // namespace host::window
