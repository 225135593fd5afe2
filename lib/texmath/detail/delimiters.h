// The delimiters of \left, \right, \middle and \big.
#pragma once

#include <string_view>

#include "lib/texmath/detail/symbols.h"

namespace texmath::detail {

/// A delimiter command usable after \left, \right, \middle and \big.
const Symbol *find_delimiter(std::string_view name);
/// A delimiter character: ( ) [ ] | / < > and "." (no delimiter, empty text).
const Symbol *find_delimiter_char(char32_t c);

} // namespace texmath::detail
