/*
 * Decides whether a text may serve as an identifier, a piece of a URL path or a Series ID, without
 * changing it. is_url_path_text walks the text and leaves each percent sign to is_allowed_escape;
 * parse_series_id builds on it and adds stricter conditions of its own.
 */
#include "src/config/names.h"

#include "lib/ascii/ascii.h"
#include "lib/quoted_form/quoted_form.h"
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"
#include "src/output/output_path.h"

namespace zarvo::config {
namespace {

bool is_upper_hex(char c) {
  return ascii::is_digit(c) || (c >= 'A' && c <= 'F');
}

bool is_path_punctuation(char c) {
  return std::string_view("!$&'()*+,-.:;=@_~").find(c) != std::string_view::npos;
}

// The escape at `text[pos]` ("%XY"): two uppercase hex digits that spell
// neither NUL, ".", "/" nor "\".
bool is_allowed_escape(std::string_view text, std::size_t pos) {
  // With `%4` at position 0 the size is 2, so the first test stops before text[pos + 2] is read.
  if (pos + 2 >= text.size() || !is_upper_hex(text[pos + 1]) || !is_upper_hex(text[pos + 2])) {
    return false;
  }
  // Lowercase hex is already refused, so the uppercase spellings are the ones left to compare.
  const std::string_view escape = text.substr(pos, 3);
  return escape != "%00" && escape != "%2E" && escape != "%2F" && escape != "%5C";
}

} // namespace

bool is_simple_identifier(std::string_view text) {
  if (text.empty() || !(ascii::is_letter(text[0]) || text[0] == '_')) {
    return false;
  }
  for (const char c : text.substr(1)) {
    if (!(ascii::is_alphanumeric(c) || c == '_')) {
      return false;
    }
  }
  return true;
}

bool is_url_path_text(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const char c = text[pos];
    if (ascii::is_alphanumeric(c) || is_path_punctuation(c)) {
      ++pos;
    } else if (c == '%' && is_allowed_escape(text, pos)) {
      pos += 3;
    } else {
      return false;
    }
  }
  return true;
}

std::expected<std::string, std::string> parse_series_id(std::string text) {
  // is_url_path_text alone would admit `.`, `..`, the empty text and percent escapes, so these are
  // refused here. The portable-component check turns away names such as `con` and `a:b`.
  const bool valid = !text.empty() && text != "." && text != ".." &&
                     text.find('%') == std::string::npos && is_url_path_text(text) &&
                     output::is_portable_path_component(text);
  if (!valid) {
    return std::unexpected("series ID " + quoted_form::text(text) +
                           " must be a literal portable URL-path component without percent "
                           "escapes");
  }
  return text;
}

bool text_set_contains(const std::set<std::string, std::less<>> &set, std::string_view text) {
  return set.find(text) != set.end();
}

bool is_blank(std::string_view text) {
  // One end is enough: trimming stops at the first character that is not white space, and only
  // blank text runs out before that.
  return utf8::trim_start_white_space(text).empty();
}

} // namespace zarvo::config
