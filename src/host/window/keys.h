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

}  // namespace host::window
