// Matching of link labels: CommonMark compares them case-insensitively
// after collapsing inner whitespace.
#pragma once

#include <string>
#include <string_view>

namespace commonmark::detail {

/// The matching key of a link label (the text between its brackets):
/// spaces, tabs and line endings collapsed to one space, trimmed, and
/// Unicode case-folded (full folding, so "ẞ" matches "SS").
std::string normalize_label(std::string_view label);

} // namespace commonmark::detail
