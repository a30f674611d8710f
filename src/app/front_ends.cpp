/*
 * Looks a front end up by its exact name, giving null for none.
 */
#include "app/front_ends.h"

namespace app {

const host::FrontEnd* find_front_end(std::string_view name) {
  for (const host::FrontEnd* f : front_ends()) {
    if (f->name == name) return f;
  }
  return nullptr;
}

}  // namespace app
