// The name and URL-path text checks shared by the configuration and every
// later reader of names (entry names, metadata keys, kit names, Series IDs).
// Each is exact and byte-precise, so a text is accepted or refused alike
// everywhere.
#pragma once

#include <expected>
#include <set>
#include <string>
#include <string_view>

namespace zarvo::config {

// An ASCII letter or "_", then ASCII letters, digits or "_". Not empty.
bool is_simple_identifier(std::string_view text);

// ASCII letters and digits, the characters ! $ & ' ( ) * + , - . : ; = @ _ ~
// and percent escapes with two uppercase hex digits, except %00, %2E, %2F
// and %5C. The empty text passes; callers that need text check themselves.
bool is_url_path_text(std::string_view text);

// A Series ID: a literal, portable URL-path component without percent
// escapes. Gives the text back unchanged, or the message "series ID {id}
// must be a literal portable URL-path component without percent escapes"
// with the ID in quoted form.
std::expected<std::string, std::string> parse_series_id(std::string text);

// An exact lookup by bytes.
bool text_set_contains(const std::set<std::string, std::less<>> &set, std::string_view text);

// True when nothing is left of `text` once Unicode White_Space is trimmed
// from both ends (the empty text included).
bool is_blank(std::string_view text);

} // namespace zarvo::config
