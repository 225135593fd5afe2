// XML 1.0 text as Atom feeds and sitemaps write it: the five characters
// with predefined entities escaped, everything else as its UTF-8 bytes, and
// the check that a text holds only characters XML 1.0 allows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::site::feed {

// Appends `text` with & < > " ' written as &amp; &lt; &gt; &quot; &apos;
// and every other byte unchanged. The same escaping serves element content
// and attribute values.
void escape_xml_text(std::string &out, std::string_view text);

// The length that escape_xml_text appends for `text`.
std::size_t escaped_xml_length(std::string_view text);

// The first character of `text` outside XML 1.0's Char production (tab,
// line feed, carriage return, U+0020..U+D7FF, U+E000..U+FFFD,
// U+10000..U+10FFFF), as "U+" and at least four upper-case hexadecimal
// digits; none when every character is allowed. Bytes that are not UTF-8
// would make the document unreadable, so they count as forbidden too and
// show as U+FFFD.
std::optional<std::string> first_forbidden_xml_char(std::string_view text);

} // namespace zarvo::site::feed
