// The keys the drill acts on, for front-end tests that check a key reaches
// it as one it refuses.
#pragma once

#include "console/keys.h"

namespace test {

inline bool drill_knows(pc98::KeyCode k) {
  return console::is_digit_key(k) || k == console::KEY_BACKSPACE || k == console::KEY_ENTER ||
         k == console::KEY_F1 || k == console::KEY_Y || k == console::KEY_SMALL_Y || k == console::KEY_N ||
         k == console::KEY_SMALL_N;
}

}  // namespace test
