// The Unicode White_Space set, used by whitespace control and the child
// template rule.
#pragma once

#include <string_view>

namespace vexa::text {

/// True for the characters with the Unicode White_Space property.
bool is_white_space(char32_t code_point);

/// True when every character of `text` is white space (also for empty text).
bool is_all_white_space(std::string_view text);

/// `text` without its leading white space.
std::string_view trim_start_white_space(std::string_view text);

/// `text` without its trailing white space.
std::string_view trim_end_white_space(std::string_view text);

} // namespace vexa::text
