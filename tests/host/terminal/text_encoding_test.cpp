/*
 * Table-driven checks of the path from the environment to single characters: a locale's name
 * yields a character set, the set yields one of three encodings, and that encoding decides how
 * characters are written and read as bytes. The writing and reading tests hold the same characters
 * to fixed bytes in UTF-8, EUC-JP and Shift_JIS. Reading takes three steps that must agree: the
 * first byte gives the length, each later byte is checked against that first byte, and the whole
 * is then decoded. The last tests change the process's own environment, so their fixture saves and
 * restores it.
 */
#include "host/terminal/text_encoding.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace {

using host::terminal::append_encoded;
using host::terminal::character_length;
using host::terminal::charset_of_locale;
using host::terminal::continues_character;
using host::terminal::decode_character;
using host::terminal::Encoding;
using host::terminal::encoding_of_charset;
using host::terminal::locale_encoding;

// The set is what stands after the dot, with an @ modifier cut off: "ja_JP.UTF-8@cjknarrow" gives
// "UTF-8". C, POSIX and an empty name count as UTF-8, while another name without a dot gives an
// empty set, not a guess.
TEST(TextEncoding, ReadsTheCharacterSetFromTheLocalesName) {
  struct Row {
    const char* locale;
    const char* charset;
  };
  for (const Row& r : {Row{"ja_JP.eucJP", "eucJP"}, Row{"ja_JP.UTF-8@cjknarrow", "UTF-8"}, Row{"C", "UTF-8"},
                       Row{"POSIX", "UTF-8"}, Row{"", "UTF-8"}, Row{"C.UTF-8", "UTF-8"}, Row{"ja_JP", ""},
                       Row{"de_DE@euro", ""}, Row{"en_US.ISO-8859-1", "ISO-8859-1"}}) {
    EXPECT_EQ(charset_of_locale(r.locale), r.charset) << r.locale;
  }
}

// Case and punctuation vary between systems, so "eucJP", "EUC-JP" and "ujis" must all land on one
// encoding. ANSI_X3.4-1968 is plain ASCII, whose bytes are the same in UTF-8. A set that gets no
// encoding, the empty name included, is nullopt and never a default.
TEST(TextEncoding, KnowsTheSetsThatShowJapaneseHoweverTheyAreSpelt) {
  struct Row {
    const char* charset;
    std::optional<Encoding> encoding;
  };
  for (const Row& r : {Row{"UTF-8", Encoding::Utf8}, Row{"utf8", Encoding::Utf8}, Row{"ANSI_X3.4-1968", Encoding::Utf8},
                       Row{"eucJP", Encoding::EucJp}, Row{"EUC-JP", Encoding::EucJp}, Row{"ujis", Encoding::EucJp},
                       Row{"SJIS", Encoding::ShiftJis}, Row{"Shift_JIS", Encoding::ShiftJis},
                       Row{"CP932", Encoding::ShiftJis}, Row{"EUC-JISX0213", Encoding::EucJp},
                       Row{"EUC-JP-MS", Encoding::EucJp}, Row{"SHIFT_JISX0213", Encoding::ShiftJis},
                       Row{"PCK", Encoding::ShiftJis}, Row{"ISO-8859-1", std::nullopt},
                       Row{"iso885915", std::nullopt}, Row{"KOI8-R", std::nullopt}, Row{"CP1251", std::nullopt},
                       Row{"", std::nullopt}}) {
    EXPECT_EQ(encoding_of_charset(r.charset), r.encoding) << r.charset;
  }
}

// The drill's labels and its own signs, in each set's bytes.
TEST(TextEncoding, WritesEachCharacterInTheSetsOwnBytes) {
  struct Row {
    char32_t c;
    const char* utf8;
    const char* euc_jp;
    const char* shift_jis;
  };
  // The two Japanese sets number characters alike but pack them differently: せ is row 4, cell 27,
  // so EUC-JP adds 0xA0 to each for A4 BB, and Shift_JIS folds two rows into one first byte for 82
  // B9. Half-width ｱ takes two bytes in EUC-JP but one in Shift_JIS.
  for (const Row& r : {Row{U'7', "7", "7", "7"}, Row{U'せ', "\xE3\x81\x9B", "\xA4\xBB", "\x82\xB9"},
                       Row{U'数', "\xE6\x95\xB0", "\xBF\xF4", "\x90\x94"}, Row{U'：', "\xEF\xBC\x9A", "\xA1\xA7", "\x81\x46"},
                       Row{U'７', "\xEF\xBC\x97", "\xA3\xB7", "\x82\x56"}, Row{U'終', "\xE7\xB5\x82", "\xBD\xAA", "\x8F\x49"},
                       Row{U'了', "\xE4\xBA\x86", "\xCE\xBB", "\x97\xB9"}, Row{U'ｱ', "\xEF\xBD\xB1", "\x8E\xB1", "\xB1"},
                       Row{U'¥', "\xC2\xA5", "\x5C", "\x5C"}}) {
    for (const auto& [encoding, bytes] :
         {std::pair{Encoding::Utf8, r.utf8}, std::pair{Encoding::EucJp, r.euc_jp}, std::pair{Encoding::ShiftJis, r.shift_jis}}) {
      std::string out;
      EXPECT_TRUE(append_encoded(out, r.c, encoding)) << r.utf8;
      EXPECT_EQ(out, bytes) << r.utf8 << " in encoding " << static_cast<int>(encoding);
    }
  }
  // The yen sign holds byte 5C in both sets, so the backslash is refused there rather than shown
  // as a yen sign.
  for (const char32_t missing : {U'▌', U'\uFFFD', U'\\'}) {
    std::string out;
    EXPECT_FALSE(append_encoded(out, missing, Encoding::EucJp));
    EXPECT_FALSE(append_encoded(out, missing, Encoding::ShiftJis));
    // A refused character must leave the string untouched; one string serves both calls, so a
    // stray byte from either shows here.
    EXPECT_EQ(out, "");
  }
}

// A typed character read back in each set: its length told by its first
// byte, every byte after it taken, the character it is.
TEST(TextEncoding, ReadsEachTypedCharacterInTheSetsOwnBytes) {
  struct Row {
    Encoding encoding;
    std::string bytes;
    char32_t c;
  };
  // The EUC-JP row 8F B0 A1 is a well-formed three-byte character that decodes to U+FFFD: its
  // length must still be 3, so that all its bytes are consumed together.
  for (const Row& r : {Row{Encoding::Utf8, "\xE3\x81\x82", U'あ'}, Row{Encoding::EucJp, "\xA4\xA2", U'あ'},
                       Row{Encoding::ShiftJis, "\x82\xA0", U'あ'}, Row{Encoding::Utf8, "\xE4\xB9\x9D", U'九'},
                       Row{Encoding::EucJp, "\xB6\xE5", U'九'}, Row{Encoding::ShiftJis, "\x8B\xE3", U'九'},
                       Row{Encoding::EucJp, "\xBD\xAA", U'終'}, Row{Encoding::ShiftJis, "\x97\xB9", U'了'},
                       Row{Encoding::Utf8, "\xEF\xBC\x90", U'０'}, Row{Encoding::EucJp, "\xA3\xB0", U'０'},
                       Row{Encoding::ShiftJis, "\x82\x4F", U'０'}, Row{Encoding::EucJp, "\xA3\xB9", U'９'},
                       Row{Encoding::ShiftJis, "\x82\x58", U'９'}, Row{Encoding::Utf8, "\xEF\xBD\xB1", U'ｱ'},
                       Row{Encoding::EucJp, "\x8E\xB1", U'ｱ'}, Row{Encoding::ShiftJis, "\xB1", U'ｱ'},
                       Row{Encoding::EucJp, "\x8F\xB0\xA1", U'\uFFFD'}, Row{Encoding::Utf8, "\xF0\x9F\x98\x80", U'😀'},
                       Row{Encoding::EucJp, "5", U'5'}, Row{Encoding::ShiftJis, "y", U'y'}}) {
    const auto lead = static_cast<std::uint8_t>(r.bytes[0]);
    SCOPED_TRACE(testing::PrintToString(r.bytes) + " in encoding " + std::to_string(static_cast<int>(r.encoding)));
    EXPECT_EQ(character_length(lead, r.encoding), r.bytes.size());
    // One-byte rows skip this loop; a third or fourth byte is judged against the first byte, not
    // its neighbour.
    for (std::size_t i = 1; i < r.bytes.size(); ++i) {
      EXPECT_TRUE(continues_character(lead, static_cast<std::uint8_t>(r.bytes[i]), r.encoding)) << "byte " << i;
    }
    EXPECT_EQ(decode_character(r.bytes, r.encoding), r.c);
  }
  // Bytes that start no character, and bytes that cannot go on one.
  for (const auto& [encoding, lead] : {std::pair{Encoding::Utf8, 0x80}, std::pair{Encoding::Utf8, 0xFF},
                                       std::pair{Encoding::EucJp, 0x80}, std::pair{Encoding::EucJp, 0xA0},
                                       std::pair{Encoding::ShiftJis, 0x80}, std::pair{Encoding::ShiftJis, 0xA0},
                                       std::pair{Encoding::ShiftJis, 0xFD}}) {
    // Length 0 means that the byte starts no character.
    EXPECT_EQ(character_length(static_cast<std::uint8_t>(lead), encoding), 0u) << std::hex << lead;
  }
  // Half-width katakana end at DF, so E0 cannot follow 8E; 7F is a gap inside Shift_JIS's range of
  // second bytes.
  for (const auto& [encoding, lead, next] :
       {std::tuple{Encoding::Utf8, 0xE3, '5'}, std::tuple{Encoding::EucJp, 0xA4, '5'},
        std::tuple{Encoding::EucJp, 0x8E, '\xE0'}, std::tuple{Encoding::ShiftJis, 0x82, '5'},
        std::tuple{Encoding::ShiftJis, 0x82, '\x7F'}, std::tuple{Encoding::ShiftJis, 0x82, '\x1B'}}) {
    EXPECT_FALSE(continues_character(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(next), encoding))
        << std::hex << lead << " then " << static_cast<int>(static_cast<unsigned char>(next));
  }
}

// The environment as the C library reads it: LC_ALL first, then LC_CTYPE,
// then LANG, an empty one skipped.
class LocaleEncoding : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : VARIABLES) {
      const char* value = getenv(v);
      // Copied before unsetenv, since getenv's pointer may not outlive a change to the
      // environment. An unset variable still takes an entry, keeping saved_ in step with
      // VARIABLES.
      saved_.emplace_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(v);
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < 3; ++i) {
      // Unset and set-but-empty are restored as different states.
      if (saved_[i]) {
        setenv(VARIABLES[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(VARIABLES[i]);
      }
    }
  }
  static constexpr const char* VARIABLES[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEncoding, TakesTheVariableInEffect) {
  EXPECT_EQ(locale_encoding(), Encoding::Utf8) << "none set: the C locale";
  setenv("LANG", "ja_JP.eucJP", 1);
  EXPECT_EQ(locale_encoding(), Encoding::EucJp);
  setenv("LC_CTYPE", "ja_JP.SJIS", 1);
  EXPECT_EQ(locale_encoding(), Encoding::ShiftJis);
  setenv("LC_ALL", "", 1);
  EXPECT_EQ(locale_encoding(), Encoding::ShiftJis) << "an empty LC_ALL counts as unset";
  setenv("LC_ALL", "C", 1);
  EXPECT_EQ(locale_encoding(), Encoding::Utf8);
  // This name carries no character set, yet the answer is UTF-8 and not a refusal.
  setenv("LC_ALL", "xx_NOWHERE", 1);
  EXPECT_EQ(locale_encoding(), Encoding::Utf8) << "a locale that is not installed is the C locale";
}

// LC_CTYPE outranks the usable LANG, so the refusal must name LC_CTYPE and its value.
TEST_F(LocaleEncoding, RefusesASetThatCannotShowJapaneseInOneSentence) {
  setenv("LANG", "ja_JP.UTF-8", 1);
  setenv("LC_CTYPE", "en_US.ISO-8859-1", 1);
  try {
    locale_encoding();
    // Without this, a call that returned normally would let the test pass.
    FAIL() << "ISO-8859-1 taken";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "the locale (LC_CTYPE=en_US.ISO-8859-1) uses ISO-8859-1, which cannot show the drill's Japanese; run it "
              "in a UTF-8, EUC-JP or Shift_JIS locale, for example LC_ALL=C.UTF-8");
  }
}

}  // namespace
