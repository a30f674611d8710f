// The tests read the drill's big glyphs with the program's own reader
// (glyph/reading.h), by the names they have always used.
#pragma once

#include "glyph/reading.h"

namespace test {

using Pair = glyph::Operands;
using glyph::digit_in;
using glyph::glyph_in;
using glyph::question_in;

}  // namespace test
