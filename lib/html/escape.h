// Escaping text for HTML markup, the writing side of what the tokenizer reads.
#pragma once

#include <string>
#include <string_view>

namespace html {

/// Appends `text` with &, < and > written as &amp;, &lt; and &gt;: safe as
/// element content. Every other byte is copied, so an entity already in the
/// text is escaped again.
void append_escaped_text(std::string &out, std::string_view text);

/// Appends `text` with &, <, >, " and ' written as &amp;, &lt;, &gt;, &quot;
/// and &#39;: safe as element content and inside an attribute value quoted
/// either way. Every other byte is copied.
void append_escaped_attribute(std::string &out, std::string_view text);

} // namespace html
