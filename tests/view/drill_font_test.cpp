// The web page's font holds only the characters the drill's texts put on the
// screen. Played through, with every digit typed, the quit prompt and the
// score, the drill shows no character that font lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "console/keys.h"
#include "drill/messages.h"
#include "drill/program.h"
#include "glyph/font.h"
#include "support/machine_rig.h"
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
  std::vector<pc98::Screen> waits;
  // Every digit echoed, answers right or wrong (a right one then takes its
  // key to go on), the prompt refused and taken, then the score and the
  // final key.
  const std::vector<std::string> answers = {"01", "23", "45", "67", "89", "98", "76", "54", "32", "10"};
  std::size_t next = 0;
  int right = 0;
  rig.host.on_key_wait([&](const pc98::Screen& s, std::size_t) {
    waits.push_back(s);
    for (unsigned code : missing_glyphs(s)) missing.insert(code);
    if (rig.host.keys_left() > 0) return;
    if (next == answers.size()) {
      rig.host.add_keys({console::KEY_F1, console::KEY_SMALL_N, console::KEY_F1, console::KEY_SMALL_Y,
                         console::KEY_SMALL_Y});
      ++next;
      return;
    }
    if (next > answers.size()) return;
    const auto q = test::question_on(s);
    ASSERT_TRUE(q) << "no question at the wait for answer " << next;
    const std::string& answer = answers[next++];
    test::type(rig.host, answer + "\r");
    if (std::stoi(answer) == q->left * q->right) {
      ++right;
      test::type(rig.host, " ");
    }
  });
  rig.host.set_key_delay_ms(700);
  const drill::Tally tally = drill::run_program(rig.m);
  for (const host::BellRecord& b : rig.host.bells()) {
    for (unsigned code : missing_glyphs(b.screen)) missing.insert(code);
  }
  EXPECT_EQ(tally.correct, right);
  EXPECT_EQ(tally.wrong, static_cast<int>(answers.size()) - right);
  EXPECT_EQ(rig.host.keys_left(), 0u);
  const auto prompt_shown = [](const pc98::Screen& s) {
    return test::text_at(s, 16, 25, 28) == drill::MSG_QUIT_PROMPT.text;
  };
  EXPECT_EQ(std::count_if(waits.begin(), waits.end(), prompt_shown), 2);
  ASSERT_FALSE(waits.empty());
  EXPECT_TRUE(test::glyph_at(waits.back(), glyph::glyph_points, 47)) << "the last wait is not the score's";
  EXPECT_TRUE(missing.empty()) << "first missing code: " << std::hex << *missing.begin();
}

}  // namespace
