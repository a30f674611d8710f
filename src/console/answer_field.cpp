/*
 * Runs a small line editor on the text screen: keys come in one at a time through read_key,
 * accepted digits are buffered and echoed, and only an accepted Enter copies them to the caller.
 * The digit count alone says where the next echo goes and which buffered bytes are valid.
 */
#include "console/answer_field.h"

#include <algorithm>
#include <cstring>

#include "console/keys.h"
#include "console/text.h"
#include "services/screen_services.h"

namespace console {

namespace {
constexpr std::string_view FIELD_BLANKS = "        ";  // the eight cells of the field
constexpr std::string_view TWO_BLANKS = "  ";
}  // namespace

std::int16_t read_answer(pc98::Machine& m, char* destination, std::int16_t column, std::int16_t row, std::int16_t max,
                         std::int16_t mode) {
  // work holds 20 bytes, so a larger max would let digits run past it. With max 0 no digit fits,
  // Enter is refused, and only F1 ends the loop.
  max = std::clamp<std::int16_t>(max, 0, ANSWER_WORK_SIZE);
  char work[ANSWER_WORK_SIZE] = {};
  std::int16_t count = 0;
  // Each digit is echoed two columns wide: from column 70 the second one goes to 72.
  const auto current_column = [&] { return static_cast<std::int16_t>(column + 2 * count); };

  for (;;) {
    services::locate(m, current_column(), row);
    print_text(m, FIELD_BLANKS);
    const KeyCode k = read_key(m);
    if (k == KEY_F1) return ANSWER_BROKEN_OFF;
    if (is_digit_key(k)) {
      if (count < max) {
        work[count] = static_cast<char>(pc98::key_char(k));
        services::set_text_color(m, services::COLOUR_WHITE);
        print_wide(m, current_column(), row, &work[count], 1);
        ++count;
      } else {
        beep(m);
        services::locate(m, current_column(), row);
        print_text(m, TWO_BLANKS);
      }
    } else if (k == KEY_BACKSPACE) {
      if (count > 0) {
        // The old digit stays in work, but the next one overwrites it and the copy takes count
        // bytes only.
        --count;
        services::locate(m, current_column(), row);
        print_text(m, TWO_BLANKS);
      } else {
        services::locate(m, current_column(), row);
        print_text(m, TWO_BLANKS);
        beep(m);
      }
    } else if (k == KEY_ENTER) {
      if (count != 0 && (mode != ENTER_WHEN_FULL || count == max)) {
        std::memcpy(destination, work, static_cast<std::size_t>(count));
        return KEY_ENTER;
      }
      beep(m);
    } else {
      beep(m);
    }
  }
}

}  // namespace console
