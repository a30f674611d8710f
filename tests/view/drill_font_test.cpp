// The web page's font holds only the characters the drill's texts put on the
// screen. Played through, with every digit typed, the quit prompt and the
// score, the drill shows no character that font lacks.
#include <gtest/gtest.h>

#include <set>

#include "console/keys.h"
#include "drill/program.h"
#include "support.h"
#include "view/text_font.h"

namespace {

// The cells whose character the font has no glyph for, as their codes.
std::set<unsigned> missing_glyphs(const pc98::Screen& s) {
  std::set<unsigned> missing;
  for (const pc98::TextCell& cell : s.cells) {
    if ((cell.attr & pc98::ATTR_SHOWN) == 0) continue;
    if (cell.part == pc98::CellPart::Single) {
      if (cell.code >= 0x100 || !view::text_font::HALF_WIDTH[cell.code].present) missing.insert(cell.code);
    } else {
      const auto index = view::text_font::full_width_index(cell.code);
      if (!index || !view::text_font::FULL_WIDTH[*index].present) missing.insert(cell.code);
    }
  }
  return missing;
}

TEST(DrillFont, HoldsEveryCharacterTheDrillShows) {
  test::Rig rig;
  std::set<unsigned> missing;
  std::size_t screens = 0;
  const auto look = [&](const pc98::Screen& s) {
    ++screens;
    for (unsigned code : missing_glyphs(s)) missing.insert(code);
  };
  rig.host.on_key_wait([&](const pc98::Screen& s, std::size_t) { look(s); });
  rig.host.set_key_delay_ms(700);
  // Every digit echoed, answers right or wrong, the prompt refused and taken,
  // then the score and the final key.
  test::type(rig.host, "01\r23\r45\r67\r89\r98\r76\r54\r32\r10\r");
  rig.host.add_key(console::KEY_F1);
  test::type(rig.host, "n");
  rig.host.add_key(console::KEY_F1);
  test::type(rig.host, "yy");
  try {
    drill::run_program(rig.m);
  } catch (const host::ScriptExhausted&) {
    // A right answer took one of the digits as its "any key": the run ends
    // early, having shown what it showed.
  }
  for (const host::BellRecord& b : rig.host.bells()) look(b.screen);
  look(rig.m.screen());
  EXPECT_GT(screens, 30u);
  EXPECT_TRUE(missing.empty()) << "first missing code: " << std::hex << *missing.begin();
}

}  // namespace
