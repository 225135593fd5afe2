// The name of the syntax highlighter, as two help texts show it to authors.
#pragma once

#include <string_view>

namespace zarvo::markdown {

inline constexpr std::string_view highlighter_name = "TextMate";

} // namespace zarvo::markdown
