// Preprocessing of the input into the form the state machine reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace html::detail {

/// The input as the HTML input stream presents it: CR LF and lone CR become
/// LF, and each invalid UTF-8 sequence becomes U+FFFD. Returns nullopt when
/// the input is already in that form, so that it can be read in place.
std::optional<std::string> preprocess_input(std::string_view input);

} // namespace html::detail
