#include "host/window/keys.h"

#include <string_view>

#include "host/key_places.h"
#include "host/typed_characters.h"

namespace host::window {

namespace {

namespace scan = pc98::scan;

// The numeric pad's keys by their digit, 0 to 9 (SDL numbers them 1 to 9, then 0).
constexpr SDL_Scancode PAD_DIGITS[10] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                         SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                         SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};

// SDL's scan codes of the places host::KEY_PLACES names.
struct Place {
  SDL_Scancode sdl;
  std::string_view place;
};
constexpr Place PLACES[] = {
    {SDL_SCANCODE_ESCAPE, "Escape"},
    {SDL_SCANCODE_RETURN, "Enter"},
    {SDL_SCANCODE_KP_ENTER, "NumpadEnter"},
    {SDL_SCANCODE_BACKSPACE, "Backspace"},
    {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_UP, "ArrowUp"},
    {SDL_SCANCODE_DOWN, "ArrowDown"},
    {SDL_SCANCODE_LEFT, "ArrowLeft"},
    {SDL_SCANCODE_RIGHT, "ArrowRight"},
    {SDL_SCANCODE_HOME, "Home"},
    {SDL_SCANCODE_INSERT, "Insert"},
    {SDL_SCANCODE_DELETE, "Delete"},
    {SDL_SCANCODE_PAGEUP, "PageUp"},
    {SDL_SCANCODE_PAGEDOWN, "PageDown"},
    {SDL_SCANCODE_KP_MINUS, "NumpadSubtract"},
    {SDL_SCANCODE_KP_PLUS, "NumpadAdd"},
    {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply"},
    {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide"},
    {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal"},
    {SDL_SCANCODE_KP_EQUALS, "NumpadEqual"},
    {SDL_SCANCODE_KP_COMMA, "NumpadComma"},
};
constexpr bool every_place_known() {
  for (const Place& p : PLACES) {
    if (!host::key_at(p.place)) return false;
  }
  return true;
}
static_assert(every_place_known(), "a place the table of key places does not name");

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

// The numeric pad's keys but its Enter: with NumLock on they type.
bool is_pad_character(SDL_Scancode s) {
  return (s >= SDL_SCANCODE_KP_DIVIDE && s <= SDL_SCANCODE_KP_PERIOD && s != SDL_SCANCODE_KP_ENTER) ||
         s == SDL_SCANCODE_KP_EQUALS || s == SDL_SCANCODE_KP_COMMA || s == SDL_SCANCODE_KP_EQUALSAS400 ||
         (s >= SDL_SCANCODE_KP_00 && s <= SDL_SCANCODE_KP_HEXADECIMAL);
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
  for (const Place& p : PLACES) {
    if (scancode == p.sdl) return *host::key_at(p.place);
  }
  // A layout's full-width form is the key of its ASCII, as typed text's is.
  if ((key & SDLK_SCANCODE_MASK) == 0) key = static_cast<SDL_Keycode>(host::narrow_form(static_cast<char32_t>(key)));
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

bool may_type_text(SDL_Scancode scancode, SDL_Keycode key) {
  if (is_modifier(scancode)) return false;
  // SDL names the keys that give no character (F1, the arrows) with its
  // scan code mask, and sends no text for control characters (Esc, Enter,
  // Backspace, Tab, Delete). A key SDL has no name for may give anything.
  if ((key & SDLK_SCANCODE_MASK) != 0) return is_pad_character(scancode);
  return key == SDLK_UNKNOWN || (key >= 0x20 && key != 0x7F);
}

}  // namespace host::window
