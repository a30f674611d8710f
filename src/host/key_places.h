// The keys the window and the page tell apart by their place on a PC's
// keyboard, whatever the layout prints on them, and the PC-9801 key each
// place gives. Places are named as the browser's KeyboardEvent.code names
// them; a front end that calls them otherwise (SDL's scan codes) maps its own
// names onto these.
#pragma once

#include <optional>
#include <string_view>

#include "pc98/keyboard.h"
#include "pc98/keycode.h"

namespace host {

struct KeyPlace {
  std::string_view name;
  pc98::KeyCode key;
};

// Keys that type no printable character, or whose place decides the key.
inline constexpr KeyPlace KEY_PLACES[] = {
    {"Escape", pc98::KEY_ESC},
    {"Enter", pc98::KEY_ENTER},
    {"NumpadEnter", pc98::make_key(pc98::scan::PAD_ENTER, '\r')},
    {"Backspace", pc98::KEY_BACKSPACE},
    {"Tab", pc98::make_key(pc98::scan::TAB, '\t')},
    {"Space", pc98::make_key(pc98::scan::SPACE, ' ')},
    {"ArrowUp", pc98::make_key(pc98::scan::UP, 0)},
    {"ArrowDown", pc98::make_key(pc98::scan::DOWN, 0)},
    {"ArrowLeft", pc98::make_key(pc98::scan::LEFT, 0)},
    {"ArrowRight", pc98::make_key(pc98::scan::RIGHT, 0)},
    {"Home", pc98::make_key(pc98::scan::HOME, 0)},
    {"Insert", pc98::make_key(pc98::scan::INSERT, 0)},
    {"Delete", pc98::make_key(pc98::scan::DELETE, 0x7F)},
    {"PageUp", pc98::make_key(pc98::scan::ROLL_DOWN, 0)},
    {"PageDown", pc98::make_key(pc98::scan::ROLL_UP, 0)},
    {"NumpadSubtract", pc98::make_key(pc98::scan::PAD_MINUS, '-')},
    {"NumpadAdd", pc98::make_key(pc98::scan::PAD_PLUS, '+')},
    {"NumpadMultiply", pc98::make_key(pc98::scan::PAD_ASTERISK, '*')},
    {"NumpadDivide", pc98::make_key(pc98::scan::PAD_SLASH, '/')},
    {"NumpadDecimal", pc98::make_key(pc98::scan::PAD_PERIOD, '.')},
    {"NumpadEqual", pc98::make_key(pc98::scan::PAD_EQUALS, '=')},
    {"NumpadComma", pc98::make_key(pc98::scan::PAD_COMMA, ',')},
};

// The key of the place named so; nothing for a place not in the table.
constexpr std::optional<pc98::KeyCode> key_at(std::string_view place) {
  for (const KeyPlace& p : KEY_PLACES) {
    if (p.name == place) return p.key;
  }
  return std::nullopt;
}

}  // namespace host
