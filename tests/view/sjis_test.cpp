#include "view/sjis.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct Code {
  std::uint16_t code;
  char32_t expected;
};

// Printed as the code and the character, so a failing case reads as itself.
void PrintTo(const Code& c, std::ostream* os) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X -> U+%04X", c.code, static_cast<unsigned>(c.expected));
  *os << text;
}

class DecodeSjis : public testing::TestWithParam<Code> {};

// Both ends of each range of lead bytes, the code page's own choices, and
// codes that are no character.
TEST_P(DecodeSjis, GivesTheCharacterOfTheMicrosoftCodePage) {
  EXPECT_EQ(view::decode_sjis(GetParam().code), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Codes, DecodeSjis,
                         testing::Values(Code{0x41, U'A'}, Code{0x5C, U'\u00A5'}, Code{0xA1, U'\uFF61'},
                                         Code{0xDF, U'\uFF9F'}, Code{0x8140, U'\u3000'}, Code{0x82A0, U'\u3042'},
                                         Code{0x8160, U'\uFF5E'}, Code{0x889F, U'\u4E9C'}, Code{0x9FFC, U'\u6ECC'},
                                         Code{0xE040, U'\u6F3E'}, Code{0xFC4B, U'\u9ED1'}, Code{0x817F, U'\uFFFD'},
                                         Code{0x8540, U'\uFFFD'}, Code{0xFC4C, U'\uFFFD'}, Code{0x80, U'\uFFFD'},
                                         Code{0xFFFF, U'\uFFFD'}),
                         [](const testing::TestParamInfo<Code>& p) {
                           char name[8];
                           std::snprintf(name, sizeof name, "x%04X", p.param.code);
                           return std::string(name);
                         });

}  // namespace
