/*
 * Blocking key reads over the keyboard BIOS; the yes/no question keeps reading until one of its
 * four keys comes.
 */
#include "console/keys.h"

#include "console/text.h"
#include "services/dos.h"

namespace console {

KeyCode read_key(pc98::Machine& m) { return services::bios_read_key(m); }

std::int16_t ask_yes_no(pc98::Machine& m) {
  for (;;) {
    const KeyCode k = read_key(m);
    if (k == KEY_Y || k == KEY_SMALL_Y) return ANSWER_YES;
    if (k == KEY_N || k == KEY_SMALL_N) return ANSWER_NO;
    beep(m);
  }
}

}  // namespace console
