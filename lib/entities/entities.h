// The HTML named character references (the WHATWG list), for decoding "&name;"
// in HTML text and in Markdown.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace entities {

/// Exact lookup of a reference name without '&' and without the trailing ';'
/// ("amp", "ngE"). Returns the UTF-8 replacement, or nullopt when the name is
/// not a named character reference. Names are case-sensitive.
std::optional<std::string_view> lookup(std::string_view name);

/// The longest named character reference at the start of a text.
struct PrefixMatch {
  /// Bytes of the text the reference spans, the ';' included when present.
  std::size_t length;
  /// UTF-8 replacement text.
  std::string_view replacement;
  /// Whether the match ended with ';' (false only for the legacy names that
  /// HTML also recognises without it, such as "not" in "&notit").
  bool semicolon;
};

/// Finds the longest reference at the start of `text` (which follows the '&'),
/// the way an HTML tokenizer consumes one: "amp;x" -> 4 bytes ("amp;"),
/// "notit;" -> 3 bytes ("not", a legacy name), "notin;" -> 6 bytes.
/// Returns nullopt when no reference name is a prefix of `text`.
std::optional<PrefixMatch> match_prefix(std::string_view text);

} // namespace entities
