// Characters typed as text, as the keys every front end gives for them.
#include "host/typed_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "pc98/keyboard.h"

namespace {

using host::KEY_OTHER_CHARACTER;
using pc98::KeyCode;

// A full-width form is the key of its ASCII, from ！ to ～; the characters
// either side of that block, and any other beyond ASCII, are characters no
// key gives.
TEST(TypedCharacters, AFullWidthFormIsTheKeyOfItsAscii) {
  struct Row {
    char32_t typed;
    KeyCode key;
  };
  const Row rows[] = {
      {U'０', console::KEY_MAIN_DIGITS[0]},
      {U'５', console::KEY_MAIN_DIGITS[5]},
      {U'９', console::KEY_MAIN_DIGITS[9]},
      {U'Ｙ', console::KEY_Y},
      {U'ｙ', console::KEY_SMALL_Y},
      {U'Ｎ', console::KEY_N},
      {U'ｎ', console::KEY_SMALL_N},
      {U'！', pc98::key_for_ascii('!')},  // the first of the block
      {U'～', pc98::key_for_ascii('~')},  // its last
      {U'＿', pc98::key_for_ascii('_')},
      {U'\uFF00', KEY_OTHER_CHARACTER},  // before it
      {U'｟', KEY_OTHER_CHARACTER},       // after it
      {U'　', KEY_OTHER_CHARACTER},      // the ideographic space
      {U'ｱ', KEY_OTHER_CHARACTER},
      {U'あ', KEY_OTHER_CHARACTER},
      {U'é', KEY_OTHER_CHARACTER},
      // ASCII is its own key; a control character no key types is none.
      {U'5', console::KEY_MAIN_DIGITS[5]},
      {U'y', console::KEY_SMALL_Y},
      {U'\r', console::KEY_ENTER},
      {U'\x01', pc98::KEY_UNKNOWN},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(host::key_of_character(r.typed), r.key) << "U+" << std::hex << static_cast<unsigned>(r.typed);
  }
}

// Committed text is one key for each of its characters, however many bytes
// each takes.
TEST(TypedCharacters, TextIsAKeyForEachCharacter) {
  struct Row {
    std::string utf8;
    std::vector<KeyCode> keys;
  };
  const Row rows[] = {
      {"４２", {console::KEY_MAIN_DIGITS[4], console::KEY_MAIN_DIGITS[2]}},
      {"Ｙ", {console::KEY_Y}},
      {"ｎあ7", {console::KEY_SMALL_N, KEY_OTHER_CHARACTER, console::KEY_MAIN_DIGITS[7]}},
      {"九\xF0\x9F\x98\x80", {KEY_OTHER_CHARACTER, KEY_OTHER_CHARACTER}},  // a kanji, an emoji
      {"", {}},
  };
  for (const Row& r : rows) EXPECT_EQ(host::keys_of_text(r.utf8), r.keys) << r.utf8;
}

}  // namespace
