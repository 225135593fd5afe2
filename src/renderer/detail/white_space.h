// Trimming by the Unicode White_Space property.
#pragma once

#include <string_view>

namespace zarvo::renderer::detail {

bool is_white_space(char32_t c);

// `text` without White_Space characters at either end; ill-formed bytes
// are not white space.
std::string_view trim_white_space(std::string_view text);

} // namespace zarvo::renderer::detail
