// The PC-9801 key that a browser key press stands for, from the press's
// KeyboardEvent.code (the key's place on the keyboard) and KeyboardEvent.key
// (what the layout makes of it), as the window tells keys apart: main row
// against numeric pad by place, letters by the letter the layout gives them.
#pragma once

#include <optional>
#include <string_view>

#include "pc98/keycode.h"

namespace host::browser {

struct Modifiers {
  bool shift = false;
  bool caps_lock = false;
  // Ctrl, Alt or Meta: the browser's and the desktop's own shortcuts.
  bool command = false;
};

// The KeyCode for a key press; nothing for a modifier key pressed alone.
std::optional<pc98::KeyCode> key_code(std::string_view code, std::string_view key, Modifiers modifiers);

}  // namespace host::browser
