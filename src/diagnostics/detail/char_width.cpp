/*
 * Measures characters for source excerpts by their Unicode properties, which it takes from ICU.
 */
#include "src/diagnostics/detail/char_width.h"

#include <unicode/uchar.h>

namespace zarvo::diagnostics::detail {

int char_width(char32_t c) {
  if (c == U'\t') {
    return 4;
  }
  const auto cp = static_cast<UChar32>(c);
  // Must come before the width lookup: the combining mark U+3099 is Wide by its East Asian Width,
  // yet takes no column of its own.
  if (u_hasBinaryProperty(cp, UCHAR_GRAPHEME_EXTEND)) {
    return 0;
  }
  const auto eaw = u_getIntPropertyValue(cp, UCHAR_EAST_ASIAN_WIDTH);
  if (eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) {
    return 2;
  }
  return 1;
}

bool is_hidden_control(char32_t c) {
  // The second range covers DEL and the C1 controls, 0x7F to 0x9F.
  return c != U'\t' && (c < 0x20 || (c >= 0x7F && c < 0xA0));
}

} // namespace zarvo::diagnostics::detail
