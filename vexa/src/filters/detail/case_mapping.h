// Unicode case mapping for the text filters (ICU, root locale, full
// mappings: one character may become several).
#pragma once

#include <string>
#include <string_view>

namespace vexa::filters::detail {

/// The whole text upper-cased ("straße" gives "STRASSE").
std::string to_upper(std::string_view text);

/// The whole text lower-cased, with the final-sigma rule ("ΣΑΣ" gives "σας").
std::string to_lower(std::string_view text);

/// Appends the upper-case mapping of one character, without context.
void append_upper(std::string &out, char32_t c);

/// Appends the lower-case mapping of one character, without context (so a
/// capital sigma always becomes "σ").
void append_lower(std::string &out, char32_t c);

} // namespace vexa::filters::detail
