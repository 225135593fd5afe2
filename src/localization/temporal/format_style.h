// The lengths at which dates and times are shown.
#pragma once

#include <compare>
#include <expected>
#include <string>
#include <string_view>

namespace zarvo::localization {

// The CLDR length of the same name; CLDR's "full" is never used. Callers
// that take an optional style use Medium when it is absent.
enum class FormatStyle { Short, Medium, Long };

// "short", "medium" or "long", compared exactly; otherwise the message
// `{name} must be "short", "medium", or "long", not "{text}"`, the text in
// quoted form. `name` is the option as the caller spells it ("date style",
// "dateStyle", ...).
std::expected<FormatStyle, std::string> parse_format_style(std::string_view text,
                                                           std::string_view name);

} // namespace zarvo::localization
