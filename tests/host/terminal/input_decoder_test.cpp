#include "host/terminal/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "host/typed_characters.h"
#include "support/drill_keys.h"

namespace {

using host::terminal::decode;
using host::terminal::Input;
using host::terminal::InputDecoder;
using pc98::KeyCode;

Input key(KeyCode k) { return Input{Input::Kind::Key, k}; }
const Input BREAK{Input::Kind::Break, 0};
const Input SUSPEND{Input::Kind::Suspend, 0};
const Input ESC = key(pc98::KEY_ESC);

struct Case {
  const char* name;
  std::string bytes;
  // The high byte is the PC-98 scan code, the low byte the character: main 5 is 0x0535 and pad 5
  // is 0x4735, both ending in 0x35, '5'.
  KeyCode key;
};

// Every key the drill knows, in each encoding a terminal sends it.
const std::vector<Case> MAPPED = {
    {"main 0", "0", 0x0A30}, {"main 1", "1", 0x0131}, {"main 2", "2", 0x0232}, {"main 3", "3", 0x0333},
    {"main 4", "4", 0x0434}, {"main 5", "5", 0x0535}, {"main 6", "6", 0x0636}, {"main 7", "7", 0x0737},
    {"main 8", "8", 0x0838}, {"main 9", "9", 0x0939},
    {"pad 0", "\x1bOp", 0x4E30}, {"pad 1", "\x1bOq", 0x4A31}, {"pad 2", "\x1bOr", 0x4B32},
    {"pad 3", "\x1bOs", 0x4C33}, {"pad 4", "\x1bOt", 0x4634}, {"pad 5", "\x1bOu", 0x4735},
    {"pad 6", "\x1bOv", 0x4836}, {"pad 7", "\x1bOw", 0x4237}, {"pad 8", "\x1bOx", 0x4338},
    {"pad 9", "\x1bOy", 0x4439},
    {"Backspace as DEL", "\x7f", console::KEY_BACKSPACE}, {"Backspace as BS", "\b", console::KEY_BACKSPACE},
    {"Enter as CR", "\r", console::KEY_ENTER}, {"Enter as LF", "\n", console::KEY_ENTER},
    {"pad Enter", "\x1bOM", console::KEY_ENTER},
    {"F1 xterm", "\x1bOP", console::KEY_F1}, {"F1 vt220", "\x1b[11~", console::KEY_F1},
    {"F1 linux console", "\x1b[[A", console::KEY_F1}, {"F1 CSI", "\x1b[P", console::KEY_F1},
    {"F1 CSI with 1", "\x1b[1P", console::KEY_F1}, {"lone Esc", "\x1b", pc98::KEY_ESC},
    {"Y", "Y", console::KEY_Y}, {"y", "y", console::KEY_SMALL_Y}, {"N", "N", console::KEY_N},
    {"n", "n", console::KEY_SMALL_N},
};

// Keys the drill must refuse: each is one key, none of the drill's.
const std::vector<std::string> OTHERS = {
    "x", "Z", " ", "\t", "\\", "!", "\x01", "\x19", "\x1c", std::string(1, '\0'),
    "\x1b[A", "\x1bOA", "\x1b[1;5P", "\x1bO2P", "\x1b[11;2~", "\x1b[12~", "\x1bOQ", "\x1b[99~", "\x1b[202~",
    "\x1b[[F", "\x1bOj", "\x1bO~", "\xc3\xa9", "\xe4\xb9\x9d", "\xf0\x9f\x98\x80",
    "\x80", "\xff",
};

using test::drill_knows;

TEST(InputDecoder, MapsEveryKeyTheDrillKnows) {
  for (const Case& c : MAPPED) {
    // A lone Esc is in the table too: it could begin a sequence, and becomes a key here because
    // decode knows that nothing follows.
    EXPECT_EQ(decode(c.bytes), std::vector<Input>{key(c.key)}) << c.name;
  }
}

TEST(InputDecoder, GivesEveryOtherKeyOneCodeTheDrillRefuses) {
  for (const std::string& bytes : OTHERS) {
    const std::vector<Input> got = decode(bytes);
    // An ASSERT, since got[0] is read next. A character of several bytes, such as the two of é,
    // must not fall apart into several keys.
    ASSERT_EQ(got.size(), 1u) << testing::PrintToString(bytes);
    EXPECT_EQ(got[0].kind, Input::Kind::Key) << testing::PrintToString(bytes);
    EXPECT_FALSE(drill_knows(got[0].key)) << testing::PrintToString(bytes) << " gave " << std::hex << got[0].key;
  }
}

TEST(InputDecoder, NamesKeysOutsideTheDrillByTheirPc98ScanCodes) {
  // A low byte of 0 goes with a key that has no character. The arrows are read in both forms,
  // after Esc [ here and after Esc O below.
  EXPECT_EQ(decode("\x1b[A"), std::vector<Input>{key(0x3A00)});
  EXPECT_EQ(decode("\x1bOD"), std::vector<Input>{key(0x3B00)});
  EXPECT_EQ(decode("\x1b[12~"), std::vector<Input>{key(0x6300)});
  EXPECT_EQ(decode("\x1b[21~"), std::vector<Input>{key(0x6B00)});
  EXPECT_EQ(decode("x"), std::vector<Input>{key(0x2A78)});
  EXPECT_EQ(decode("\x1bOk"), std::vector<Input>{key(0x492B)});
}

TEST(InputDecoder, TakesASequenceSplitAnywhereAsOneKey) {
  for (const Case& c : MAPPED) {
    // A one-byte entry has no cut and skips this loop; Esc [ 1 1 ~ is cut in four places. The
    // first cut leaves a lone Esc, which must wait, as it may still begin a sequence.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      InputDecoder d;
      std::vector<Input> out;
      d.feed(c.bytes.substr(0, cut), out);
      EXPECT_TRUE(out.empty()) << c.name << " cut at " << cut;
      EXPECT_TRUE(d.pending()) << c.name << " cut at " << cut;
      d.feed(c.bytes.substr(cut), out);
      EXPECT_EQ(out, std::vector<Input>{key(c.key)}) << c.name << " cut at " << cut;
      EXPECT_FALSE(d.pending());
    }
  }
}

TEST(InputDecoder, TakesWhatIsHeldWhenNoMoreComes) {
  struct Held {
    std::string bytes;
    KeyCode key;
  };
  for (const Held& h : std::vector<Held>{{"\x1b", pc98::KEY_ESC},
                                         {"\x1bO", pc98::KEY_UNKNOWN},
                                         {"\x1b[1", pc98::KEY_UNKNOWN},
                                         {"\xe4\xb9", pc98::KEY_UNKNOWN}}) {
    InputDecoder d;
    std::vector<Input> out;
    d.feed(h.bytes, out);
    ASSERT_TRUE(d.pending()) << testing::PrintToString(h.bytes);
    // Stands for the wait running out: the lone Esc was the Esc key, and the other three each
    // become one unknown key, not their separate bytes.
    d.flush(out);
    EXPECT_EQ(out, std::vector<Input>{key(h.key)}) << testing::PrintToString(h.bytes);
    EXPECT_FALSE(d.pending());
    d.feed("5", out);  // and goes on afresh
    EXPECT_EQ(out.back(), key(0x0535));
  }
}

TEST(InputDecoder, KeepsEveryKeyOfABurstInOrder) {
  // The Esc after Backspace is followed by another Esc, so it stands as a key and the second one
  // opens F1. P ends that sequence, which leaves the y a key of its own.
  EXPECT_EQ(decode("1\x1bOu\x7f\x1b\x1bOPy\r\x1b[11~n"),
            (std::vector<Input>{key(0x0131), key(0x4735), key(console::KEY_BACKSPACE), ESC, key(console::KEY_F1), key(console::KEY_SMALL_Y), key(console::KEY_ENTER),
                                key(console::KEY_F1), key(console::KEY_SMALL_N)}));
}

// CR LF is one Enter, in one read or two; every other CR or LF is an Enter of its own.
TEST(InputDecoder, TakesCrLfAsOneEnter) {
  const Input ENTER = key(console::KEY_ENTER);
  const std::vector<std::pair<std::vector<std::string>, std::vector<Input>>> cases = {
      {{"\r\n"}, {ENTER}},
      {{"\r", "\n"}, {ENTER}},
      {{"\n"}, {ENTER}},
      {{"\n\n"}, {ENTER, ENTER}},
      {{"\n\r"}, {ENTER, ENTER}},
      {{"\r\r"}, {ENTER, ENTER}},
      {{"\r\r\n"}, {ENTER, ENTER}},
      {{"\r\n", "\r\n"}, {ENTER, ENTER}},
      {{"\r\n\n"}, {ENTER, ENTER}},
      {{"\r5\n"}, {ENTER, key(0x0535), ENTER}},
      {{"\r", "5", "\n"}, {ENTER, key(0x0535), ENTER}},
      {{"\x1bOM\n"}, {ENTER, ENTER}},
      {{"\x1b\r\n"}, {ESC, ENTER}},
      {{"\r\x1b[11~\n"}, {ENTER, key(console::KEY_F1), ENTER}},
  };
  for (const auto& [reads, keys] : cases) {
    InputDecoder d;
    std::vector<Input> out;
    for (const std::string& bytes : reads) d.feed(bytes, out);
    EXPECT_FALSE(d.pending()) << testing::PrintToString(reads);
    EXPECT_EQ(out, keys) << testing::PrintToString(reads);
  }
}

TEST(InputDecoder, BreaksOnCtrlCWhereverItComes) {
  EXPECT_EQ(decode("\x03"), std::vector<Input>{BREAK});
  // The literal is in two pieces because \x takes every hex digit that follows and would swallow
  // the 3.
  EXPECT_EQ(decode("12\x03" "3"), (std::vector<Input>{key(0x0131), key(0x0232), BREAK, key(0x0333)}));
  // Inside a sequence it ends the sequence, unfinished, and still breaks.
  EXPECT_EQ(decode("\x1b[1\x03"), (std::vector<Input>{key(pc98::KEY_UNKNOWN), BREAK}));
  // 0xE4 opens a three-byte UTF-8 character, which a control byte cannot continue, so the
  // unfinished character is given as one unknown key before the break.
  EXPECT_EQ(decode("\xe4\x03"), (std::vector<Input>{key(pc98::KEY_UNKNOWN), BREAK}));
}

// tmux and GNU screen send Esc and the key after it as one sequence.
TEST(InputDecoder, TakesEscThenAnyOtherKeyAsEscAndThatKey) {
  // None of the bytes right after the first Esc opens a sequence with it. In the last row the
  // second Esc belongs to F1, so two inputs come out, not three.
  const std::vector<std::pair<std::string, std::vector<Input>>> cases = {
      {"\x1by", {ESC, key(console::KEY_SMALL_Y)}},
      {"\x1bY", {ESC, key(console::KEY_Y)}},
      {"\x1b\x03", {ESC, BREAK}},
      {"\x1b\x1a", {ESC, SUSPEND}},
      {"\x1b" "5", {ESC, key(0x0535)}},
      {"\x1b\r", {ESC, key(console::KEY_ENTER)}},
      {"\x1b\x7f", {ESC, key(console::KEY_BACKSPACE)}},
      {"\x1b\x1b", {ESC, ESC}},
      {"\x1b\x1b[11~", {ESC, key(console::KEY_F1)}},
  };
  for (const auto& [bytes, keys] : cases) EXPECT_EQ(decode(bytes), keys) << testing::PrintToString(bytes);
}

TEST(InputDecoder, SuspendsOnCtrlZWhereverItComes) {
  EXPECT_EQ(decode("1\x1a" "2"), (std::vector<Input>{key(0x0131), SUSPEND, key(0x0232)}));
  EXPECT_EQ(decode("\x1b[1\x1a"), (std::vector<Input>{key(pc98::KEY_UNKNOWN), SUSPEND}));
}

// However long a sequence from the terminal is, and however it is split,
// none of its bytes is typed: a key's sequence is one key, a string none.
TEST(InputDecoder, ReadsEverySequenceWhole) {
  // A number of forty digits fits no 64-bit integer, yet the sequence still ends at its ~ and
  // counts as one unknown key.
  const std::string long_csi = "\x1b[" + std::string(40, '1') + "~";
  const std::string long_osc = "\x1b]4;1;rgb:" + std::string(300, 'f') + "\x07";
  const std::vector<std::pair<std::string, std::vector<Input>>> cases = {
      {long_csi, {key(pc98::KEY_UNKNOWN)}},
      {"\x1b[" + std::string(100, ';') + "A", {key(pc98::KEY_UNKNOWN)}},
      {"\x1b]11;rgb:0000/0000/0000\x1b\\", {}},
      {"\x1b]11;rgb:0000/0000/0000\x07", {}},
      {long_osc, {}},
      {"\x1bP1$r0m\x1b\\", {}},
      {"\x1b_Gi=1;OK\x1b\\", {}},
      {"\x1b^private\x1b\\", {}},
  };
  for (const auto& [bytes, keys] : cases) {
    // The 7 would be lost if the decoder thought itself still inside the sequence, and any byte
    // let out of it would show up before the 7.
    EXPECT_EQ(decode(bytes + "7"), [&] {
      std::vector<Input> k = keys;
      k.push_back(key(0x0737));
      return k;
    }()) << testing::PrintToString(bytes);
    InputDecoder d;
    std::vector<Input> out;
    // There is no flush here, so the last byte has to complete the sequence by itself. Where a
    // string ends in Esc and a backslash, neither may come out as a key.
    for (const char c : bytes) d.feed(std::string_view(&c, 1), out);
    EXPECT_EQ(out, keys) << "byte by byte: " << testing::PrintToString(bytes);
    EXPECT_FALSE(d.pending()) << testing::PrintToString(bytes);
  }
}

// A full-width digit, as an input method commits it, in each encoding:
// the main row's digit.
TEST(InputDecoder, TakesAFullWidthDigitAsTheMainRowsDigit) {
  using host::terminal::Encoding;
  for (int d = 0; d <= 9; ++d) {
    const auto n = static_cast<char>(d);
    const KeyCode main_row = pc98::key_for_ascii(static_cast<char>('0' + d));
    for (const auto& [encoding, bytes] :
         {std::pair{Encoding::Utf8, std::string("\xEF\xBC") + static_cast<char>(0x90 + n)},
          std::pair{Encoding::EucJp, std::string("\xA3") + static_cast<char>(0xB0 + n)},
          std::pair{Encoding::ShiftJis, std::string("\x82") + static_cast<char>(0x4F + n)}}) {
      EXPECT_EQ(decode(bytes, encoding), std::vector<Input>{key(main_row)})
          << d << " in encoding " << static_cast<int>(encoding);
    }
  }
}

// Any other full-width form is the key of its ASCII: Ｙ and Ｎ answer the
// question whether to stop, and the signs beside the digits are no digits.
TEST(InputDecoder, TakesAFullWidthFormAsItsAsciiKey) {
  using host::terminal::Encoding;
  struct Row {
    Encoding encoding;
    std::string bytes;
    KeyCode key;
  };
  const KeyCode SLASH = pc98::key_for_ascii('/'), COLON = pc98::key_for_ascii(':');
  const Row rows[] = {
      // Ｙ, ｙ, Ｎ, ｎ
      {Encoding::Utf8, "\xEF\xBC\xB9", console::KEY_Y},
      {Encoding::EucJp, "\xA3\xD9", console::KEY_Y},
      {Encoding::ShiftJis, "\x82\x78", console::KEY_Y},
      {Encoding::Utf8, "\xEF\xBD\x99", console::KEY_SMALL_Y},
      {Encoding::EucJp, "\xA3\xF9", console::KEY_SMALL_Y},
      {Encoding::ShiftJis, "\x82\x99", console::KEY_SMALL_Y},
      {Encoding::Utf8, "\xEF\xBC\xAE", console::KEY_N},
      {Encoding::EucJp, "\xA3\xCE", console::KEY_N},
      {Encoding::ShiftJis, "\x82\x6D", console::KEY_N},
      {Encoding::Utf8, "\xEF\xBD\x8E", console::KEY_SMALL_N},
      {Encoding::EucJp, "\xA3\xEE", console::KEY_SMALL_N},
      {Encoding::ShiftJis, "\x82\x8E", console::KEY_SMALL_N},
      // Ｚ, its trail byte a y; ／ and ：
      {Encoding::ShiftJis, "\x82\x79", pc98::key_for_ascii('Z')},
      {Encoding::Utf8, "\xEF\xBC\x8F", SLASH},
      {Encoding::ShiftJis, "\x81\x5E", SLASH},
      {Encoding::Utf8, "\xEF\xBC\x9A", COLON},
      {Encoding::EucJp, "\xA1\xA7", COLON},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(decode(r.bytes, r.encoding), std::vector<Input>{key(r.key)})
        << testing::PrintToString(r.bytes) << " in encoding " << static_cast<int>(r.encoding);
  }
  for (const std::string bytes : {"\xEF\xBC\x8F", "\xEF\xBC\x9A", "\xEF\xBC\xA1"}) {  // ／ ： Ａ
    const std::vector<Input> got = decode(bytes);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(drill_knows(got[0].key)) << testing::PrintToString(bytes);
  }
}

// A character comes in the locale's own encoding: one key however many
// bytes it takes there, and however they are split; the drill refuses it,
// and it ends the wait for a character after the score.
TEST(InputDecoder, GivesACharacterBeyondTheKeyboardsOneKeyWithACharacter) {
  EXPECT_FALSE(drill_knows(host::KEY_OTHER_CHARACTER));
  EXPECT_NE(pc98::key_char(host::KEY_OTHER_CHARACTER), 0);
}
// A character comes in the locale's own encoding: one key however many
// bytes it takes there, and however they are split.
TEST(InputDecoder, TakesEachCharacterAsOneKeyInTheLocalesEncoding) {
  using host::terminal::Encoding;
  const std::vector<std::pair<Encoding, std::string>> characters = {
      {Encoding::Utf8, "\xE3\x81\x82"},  {Encoding::EucJp, "\xA4\xA2"},    {Encoding::ShiftJis, "\x82\xA0"},  // あ
      {Encoding::Utf8, "\xE4\xB9\x9D"},  {Encoding::EucJp, "\xB6\xE5"},    {Encoding::ShiftJis, "\x8B\xE3"},  // 九
      {Encoding::EucJp, "\x8E\xB1"},      {Encoding::ShiftJis, "\xB1"},                                      // ｱ
      {Encoding::EucJp, "\x8F\xB0\xA1"},  {Encoding::ShiftJis, "\x83\x7A"},  // a third-set kanji; ホ, its trail a z
  };
  for (const auto& [encoding, bytes] : characters) {
    SCOPED_TRACE(testing::PrintToString(bytes) + " in encoding " + std::to_string(static_cast<int>(encoding)));
    const std::vector<Input> got = decode(bytes + "5", encoding);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, Input::Kind::Key);
    EXPECT_EQ(got[0].key, host::KEY_OTHER_CHARACTER) << std::hex << got[0].key;
    EXPECT_EQ(got[1], key(0x0535));
    InputDecoder d(encoding);
    std::vector<Input> out;
    for (const char c : bytes) d.feed(std::string_view(&c, 1), out);
    EXPECT_EQ(out, std::vector<Input>{got[0]}) << "byte by byte";
    EXPECT_FALSE(d.pending());
  }
  // A character cut off by a byte that cannot go on it is one refused key,
  // and the byte counts on its own.
  const std::vector<std::tuple<Encoding, std::string, std::vector<Input>>> cut = {
      {Encoding::EucJp, "\xA4" "5", {key(pc98::KEY_UNKNOWN), key(0x0535)}},
      {Encoding::ShiftJis, "\x82" "5", {key(pc98::KEY_UNKNOWN), key(0x0535)}},
      {Encoding::ShiftJis, "\x82\x03", {key(pc98::KEY_UNKNOWN), BREAK}},
      {Encoding::EucJp, "\x8F\xB0\x1BOP", {key(pc98::KEY_UNKNOWN), key(console::KEY_F1)}},
      {Encoding::ShiftJis, "\x80\xA0", {key(pc98::KEY_UNKNOWN), key(pc98::KEY_UNKNOWN)}},
  };
  for (const auto& [encoding, bytes, keys] : cut) {
    EXPECT_EQ(decode(bytes, encoding), keys) << testing::PrintToString(bytes);
  }
}

// Esc then ] or P typed quickly looks like the start of a string; when no
// end comes in time, it was keys.
TEST(InputDecoder, TakesAStringThatNeverEndsAsTheKeysTyped) {
  // Nothing more comes, so what was held as a string is given back as Esc and the character after
  // it.
  EXPECT_EQ(decode("\x1b]"), (std::vector<Input>{ESC, key(pc98::key_for_ascii(']'))}));
  EXPECT_EQ(decode("\x1bP12"), (std::vector<Input>{ESC, key(pc98::key_for_ascii('P')), key(0x0131), key(0x0232)}));
  EXPECT_EQ(decode("\x1bP1\x03"), (std::vector<Input>{ESC, key(pc98::key_for_ascii('P')), key(0x0131), BREAK}));
  // Unended like the strings above, but its 500 digits are dropped whole, where the two digits
  // after P came out as keys.
  EXPECT_EQ(decode("\x1b]" + std::string(500, '1')), std::vector<Input>{}) << "too long to be typed";
}

// What terminals send of their own, in reply or as a report, types nothing.
TEST(InputDecoder, ReadsTheTerminalsReportsAsNothing) {
  for (const std::string& report : {
           // This mouse report has three raw bytes after Esc [ M, and they need not be valid
           // UTF-8, as the next entry shows. Ending the sequence at the M would type the !! as
           // keys.
           std::string("\x1b[M !!"), std::string("\x1b[M#\xff\xff"), std::string("\x1b[<0;10;5M"),
           std::string("\x1b[<0;10;5m"), std::string("\x1b[<64;200;50M"), std::string("\x1b[32;10;5M"),
           std::string("\x1b[5;5R"), std::string("\x1b[25;80R"),  // cursor position
           std::string("\x1b[?1;2c"), std::string("\x1b[?62;22c"), std::string("\x1b[>0;95;0c"),  // device attributes
           std::string("\x1b[?2004;2$y"), std::string("\x1b[4;1$y"),  // mode reports
           std::string("\x1b[I"), std::string("\x1b[O"),              // focus in and out
           std::string("\x1b[200~"), std::string("\x1b[201~"),        // the marks around a paste
           std::string("\x1b[?1u"),                                    // keyboard protocol flags
       }) {
    EXPECT_EQ(decode(report + "3"), std::vector<Input>{key(0x0333)}) << testing::PrintToString(report);
    InputDecoder d;
    std::vector<Input> out;
    for (const char c : report) d.feed(std::string_view(&c, 1), out);
    EXPECT_EQ(out, std::vector<Input>{}) << "byte by byte: " << testing::PrintToString(report);
    EXPECT_FALSE(d.pending()) << testing::PrintToString(report);
  }
  // A reply cut off by a control byte is still no key; the byte is.
  EXPECT_EQ(decode("\x1b[?1;2\x03"), std::vector<Input>{BREAK});
  // Esc [ 1 left unfinished is an unknown key; the ? marks this one as a reply, so it gives
  // nothing even when cut short.
  EXPECT_EQ(decode("\x1b[?1;2"), std::vector<Input>{});
}

}  // namespace
