#include "host/window/keys.h"

namespace host::window {

namespace {

namespace scan = pc98::scan;

// The numeric pad's keys by their digit, 0 to 9 (SDL numbers them 1 to 9, then 0).
constexpr SDL_Scancode PAD_DIGITS[10] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                         SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                         SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};

struct Special {
  SDL_Scancode sdl;
  pc98::KeyCode key;
};
// Keys that do not type a printable character, by place.
constexpr Special SPECIALS[] = {
    {SDL_SCANCODE_ESCAPE, pc98::KEY_ESC},
    {SDL_SCANCODE_RETURN, pc98::make_key(scan::ENTER, '\r')},
    {SDL_SCANCODE_KP_ENTER, pc98::make_key(scan::PAD_ENTER, '\r')},
    {SDL_SCANCODE_BACKSPACE, pc98::make_key(scan::BACKSPACE, '\b')},
    {SDL_SCANCODE_TAB, pc98::make_key(scan::TAB, '\t')},
    {SDL_SCANCODE_SPACE, pc98::make_key(scan::SPACE, ' ')},
    {SDL_SCANCODE_UP, pc98::make_key(scan::UP, 0)},
    {SDL_SCANCODE_DOWN, pc98::make_key(scan::DOWN, 0)},
    {SDL_SCANCODE_LEFT, pc98::make_key(scan::LEFT, 0)},
    {SDL_SCANCODE_RIGHT, pc98::make_key(scan::RIGHT, 0)},
    {SDL_SCANCODE_HOME, pc98::make_key(scan::HOME, 0)},
    {SDL_SCANCODE_INSERT, pc98::make_key(scan::INSERT, 0)},
    {SDL_SCANCODE_DELETE, pc98::make_key(scan::DELETE, 0x7F)},
    {SDL_SCANCODE_PAGEUP, pc98::make_key(scan::ROLL_DOWN, 0)},
    {SDL_SCANCODE_PAGEDOWN, pc98::make_key(scan::ROLL_UP, 0)},
    {SDL_SCANCODE_KP_MINUS, pc98::make_key(scan::PAD_MINUS, '-')},
    {SDL_SCANCODE_KP_PLUS, pc98::make_key(scan::PAD_PLUS, '+')},
    {SDL_SCANCODE_KP_MULTIPLY, pc98::make_key(scan::PAD_ASTERISK, '*')},
    {SDL_SCANCODE_KP_DIVIDE, pc98::make_key(scan::PAD_SLASH, '/')},
    {SDL_SCANCODE_KP_PERIOD, pc98::make_key(scan::PAD_PERIOD, '.')},
    {SDL_SCANCODE_KP_EQUALS, pc98::make_key(scan::PAD_EQUALS, '=')},
    {SDL_SCANCODE_KP_COMMA, pc98::make_key(scan::PAD_COMMA, ',')},
};

// What Shift makes of the other printable keys on the layout SDL reports
// them by (US): the character decides which PC-9801 key it is.
char shifted(char c) {
  constexpr const char* plain = "`1234567890-=[]\\;',./";
  constexpr const char* with_shift = "~!@#$%^&*()_+{}|:\"<>?";
  for (int i = 0; plain[i] != '\0'; ++i) {
    if (plain[i] == c) return with_shift[i];
  }
  return c;
}

// Shift, Ctrl and the like reach the machine's keyboard BIOS only together
// with another key.
bool is_modifier(SDL_Scancode s) {
  return (s >= SDL_SCANCODE_LCTRL && s <= SDL_SCANCODE_RGUI) || s == SDL_SCANCODE_CAPSLOCK ||
         s == SDL_SCANCODE_NUMLOCKCLEAR || s == SDL_SCANCODE_SCROLLLOCK || s == SDL_SCANCODE_MODE;
}

}  // namespace

std::optional<pc98::KeyCode> key_code(SDL_Scancode scancode, SDL_Keycode key, Uint16 modifiers,
                                      bool digits_need_shift) {
  if (is_modifier(scancode)) return std::nullopt;
  // The machine's keyboard has no Alt, and the drill no use for Ctrl.
  if ((modifiers & (KMOD_CTRL | KMOD_ALT)) != 0) return pc98::KEY_UNKNOWN;
  for (int d = 0; d < 10; ++d) {
    if (scancode == PAD_DIGITS[d]) return pc98::make_key(scan::pad_digit(d), static_cast<std::uint8_t>('0' + d));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return pc98::make_key(scan::function_key(scancode - SDL_SCANCODE_F1 + 1), 0);
  }
  for (const Special& s : SPECIALS) {
    if (scancode == s.sdl) return s.key;
  }
  if (key < 0x20 || key > 0x7E) return pc98::KEY_UNKNOWN;

  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  const auto c = static_cast<char>(key);
  if (c >= 'a' && c <= 'z') {
    const bool upper = shift != ((modifiers & KMOD_CAPS) != 0);
    return pc98::key_for_ascii(static_cast<char>(upper ? c - 'a' + 'A' : c));
  }
  // SDL names the main row's keys by their digits on every layout; where the
  // layout gives the digit with Shift, Shift is how a pupil types it.
  const bool main_row_digit = scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0;
  if (main_row_digit && digits_need_shift) return pc98::key_for_ascii(c);
  // Every printable character has its key on the PC-9801.
  return pc98::key_for_ascii(shift ? shifted(c) : c);
}

}  // namespace host::window
