// The escaping of every attribute value that Markdown rendering writes.
#pragma once

#include <string>
#include <string_view>

namespace zarvo::markdown {

// Appends `text` with &, <, >, " and ' replaced by &amp;, &lt;, &gt;, &quot;
// and &#39;. An entity already in the text is escaped again.
void write_escaped_html_attribute(std::string &out, std::string_view text);

// Appends `text` with only &, < and > escaped, for element content.
void write_escaped_html_text(std::string &out, std::string_view text);

} // namespace zarvo::markdown
