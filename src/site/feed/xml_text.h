// The characters XML 1.0 allows: a feed refuses a text that holds any
// other, since no escape could write it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarvo::site::feed {

// The first character of `text` outside XML 1.0's Char production (tab,
// line feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD,
// U+10000..U+10FFFF), as "U+" and at least four upper-case hexadecimal
// digits; none when every character is allowed. Bytes that are not UTF-8
// would make the document unreadable, so they count as forbidden too and
// show as U+FFFD.
std::optional<std::string> first_forbidden_xml_char(std::string_view text);

} // namespace zarvo::site::feed
