// TeX dimensions as CSS lengths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace texmath::detail {

/// The CSS length of a TeX dimension ("3mu" gives "0.1667em"), or nothing
/// when the text is not a number followed by a known unit.
std::optional<std::string> css_length(std::string_view dimension);

} // namespace texmath::detail
