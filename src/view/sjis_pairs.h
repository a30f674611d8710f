// The table of Shift-JIS pairs, made at build time: row by lead byte's row
// (pc98/sjis.h), column by trail byte (40h-FCh), each the Unicode character
// of the pair or 0 for none.
#pragma once

#include <cstdint>

#include "pc98/sjis.h"

namespace view {

extern const std::uint16_t SJIS_PAIRS[pc98::SJIS_LEADS * pc98::SJIS_TRAILS];

}  // namespace view
