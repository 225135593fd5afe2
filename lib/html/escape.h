// Escaping text for HTML and XML markup, the writing side of what the
// tokenizer reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace html {

/// What an escape replaces. Every form writes &, < and > as &amp;, &lt;
/// and &gt;; they differ in the quotes and white space, as the markup and
/// the place the text lands in require.
enum class Escape : std::uint8_t {
  /// Nothing more: safe as element content.
  Text,
  /// Also " as &quot;: CommonMark's HTML, which keeps the apostrophe as the
  /// CommonMark examples expect it.
  DoubleQuote,
  /// Also " and ' as &quot; and &#39;: HTML element content and attribute
  /// values quoted either way. HTML has no &apos; before HTML5, so the
  /// apostrophe takes its number.
  Attribute,
  /// Also " and ' as &quot; and &apos;: XML's five predefined entities, for
  /// feeds, sitemaps and the `escape_xml` filter.
  Xml,
  /// Xml's five, and tab, line feed and carriage return as &#9;, &#10; and
  /// &#13;: an XML attribute value keeps them only as references, since its
  /// normalisation turns the characters themselves into spaces.
  XmlAttribute,
};

/// Appends `text` with each byte that `escape` replaces written as its
/// reference. Every other byte is copied, so an entity already in the text
/// is escaped again.
void append_escaped(std::string &out, std::string_view text, Escape escape);

/// The length that `append_escaped` appends for `text`.
std::size_t escaped_length(std::string_view text, Escape escape);

} // namespace html
