// The pieces of link syntax shared by inline links and link reference
// definitions: destinations, titles and labels.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace commonmark::detail {

/// A destination as written: `raw` is the text inside any angle brackets,
/// escapes not yet resolved; `end` is just past it.
struct ScannedPart {
  std::size_t end;
  std::string_view raw;
};

/// Parentheses may nest this deep in a bare destination; deeper nesting is
/// refused so that a text of unclosed "(" cannot make scanning quadratic.
inline constexpr int max_destination_parens = 32;

std::optional<ScannedPart> scan_link_destination(std::string_view s, std::size_t pos);
/// A title in double quotes, single quotes or parentheses at `pos`; `raw`
/// excludes the delimiters.
std::optional<ScannedPart> scan_link_title(std::string_view s, std::size_t pos);
/// A link label "[...]" at `pos`: at most 999 characters inside and no
/// unescaped brackets; it may be blank. `raw` excludes the brackets.
std::optional<ScannedPart> scan_link_label(std::string_view s, std::size_t pos);
/// Whether a label holds only whitespace (such a label matches nothing).
bool is_blank_label(std::string_view raw);

/// Skips spaces and tabs with at most one line ending among them.
std::size_t skip_spaces_one_line_end(std::string_view s, std::size_t pos);

/// A link reference definition found at the start of a paragraph.
struct ReferenceDefinition {
  std::size_t end; ///< start of the line after the definition
  std::string label;
  std::string destination;
  std::string title;
};

/// Parses a link reference definition at `pos` (a line start of the
/// paragraph text `s`, leading spaces already removed), or nothing.
std::optional<ReferenceDefinition> parse_reference_definition(std::string_view s, std::size_t pos);

} // namespace commonmark::detail
