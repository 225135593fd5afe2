// Trimming by Unicode's White_Space property, as segment markers and
// segment texts are trimmed.
#pragma once

#include <string_view>

namespace zarvo::files {

// `text` without the White_Space characters at either end; ill-formed
// UTF-8 counts as other text.
std::string_view trim_white_space(std::string_view text);

} // namespace zarvo::files
