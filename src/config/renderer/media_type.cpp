/*
 * Parses a media type and writes it back in one normal form. The type and subtype are checked
 * first and make the whole text fail if they are not tokens; parameters are then collected from
 * the first semicolon on, and a bad one is dropped without failing the rest. Serializing quotes a
 * value again only if it is not a token, so that parsing the output gives the same text.
 */
#include "src/config/renderer/media_type.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zarvo::config {
namespace {

bool is_http_whitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_token_char(char c) {
  static constexpr std::string_view others = "!#$%&'*+-.^_`|~";
  return ascii::is_alphanumeric(c) || others.find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, is_token_char);
}

// U+0009, U+0020 to U+007E and U+0080 to U+00FF; the text is UTF-8, so a
// code point above U+007F arrives as C2 or C3 followed by a continuation.
bool is_quoted_string_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\t' || (c >= 0x20 && c <= 0x7E)) {
      continue;
    }
    // For example, U+00E9 arrives as C3 A9: the lead byte is accepted only together with its
    // continuation, which is then skipped.
    const bool latin1 = (c == 0xC2 || c == 0xC3) && i + 1 < text.size() &&
                        (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80;
    if (!latin1) {
      return false;
    }
    ++i;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_http_whitespace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && is_http_whitespace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// A quoted value from just after its opening quote: the unescaped text and
// the position after the closing quote (or the end).
std::pair<std::string, std::size_t> collect_quoted(std::string_view text, std::size_t pos) {
  std::string value;
  while (pos < text.size()) {
    const char c = text[pos++];
    if (c == '"') {
      break;
    }
    // A backslash makes the next character literal, so an escaped quote does not end the value.
    // One at the very end of the text has nothing to escape and is kept.
    if (c == '\\') {
      if (pos >= text.size()) {
        value += '\\';
        break;
      }
      value += text[pos++];
    } else {
      value += c;
    }
  }
  return {std::move(value), pos};
}

using Parameters = std::vector<std::pair<std::string, std::string>>;

void add_parameter(Parameters &parameters, std::string name, std::string value) {
  // The name is not trimmed before this test, so in "a =1" the name is "a " with its space, and
  // the parameter is dropped.
  if (!is_token(name) || !is_quoted_string_text(value)) {
    return;
  }
  const bool known =
      std::ranges::any_of(parameters, [&](const auto &p) { return p.first == name; });
  if (!known) {
    parameters.emplace_back(std::move(name), std::move(value));
  }
}

// The parameters after the first ";" of the text.
Parameters parse_parameters(std::string_view text, std::size_t pos) {
  Parameters parameters;
  while (pos < text.size()) {
    // Each round starts with pos on a semicolon or at the end of the text, and every path below
    // must leave it so. Without parameters the caller passes the text's size and the loop does not
    // run.
    ++pos; // the ";"
    while (pos < text.size() && is_http_whitespace(text[pos])) {
      ++pos;
    }
    std::size_t name_end = pos;
    while (name_end < text.size() && text[name_end] != ';' && text[name_end] != '=') {
      ++name_end;
    }
    std::string name = ascii::to_lower(text.substr(pos, name_end - pos));
    pos = name_end;
    // A name without "=" is dropped; pos stays on the semicolon for the next round.
    if (pos >= text.size() || text[pos] == ';') {
      continue;
    }
    ++pos; // the "="
    std::string value;
    if (pos < text.size() && text[pos] == '"') {
      auto [quoted, after] = collect_quoted(text, pos + 1);
      value = std::move(quoted);
      // Anything between the closing quote and the next semicolon is ignored. When none follows,
      // find gives npos and min turns it into the end of the text.
      pos = std::min(text.find(';', after), text.size());
    } else {
      const std::size_t end = std::min(text.find(';', pos), text.size());
      value = std::string(trim(text.substr(pos, end - pos)));
      pos = end;
      // Only an unquoted empty value is dropped. A quoted one, as in a="", reaches add_parameter
      // and is written back with its quotes, since an empty text is no token.
      if (value.empty()) {
        continue;
      }
    }
    add_parameter(parameters, std::move(name), std::move(value));
  }
  return parameters;
}

std::string serialize_value(const std::string &value) {
  if (is_token(value)) {
    return value;
  }
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"' || c == '\\') {
      out += '\\';
    }
    out += c;
  }
  return out + "\"";
}

} // namespace

std::optional<std::string> normalize_media_type(std::string_view text) {
  text = trim(text);
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || !is_token(text.substr(0, slash))) {
    return std::nullopt;
  }
  const std::size_t semicolon = std::min(text.find(';', slash + 1), text.size());
  std::string_view subtype = text.substr(slash + 1, semicolon - slash - 1);
  // Only the end is trimmed, so "image/png ;a=1" is accepted while "image/ png" fails the token
  // test.
  while (!subtype.empty() && is_http_whitespace(subtype.back())) {
    subtype.remove_suffix(1);
  }
  if (!is_token(subtype)) {
    return std::nullopt;
  }
  std::string out = ascii::to_lower(text.substr(0, slash)) + "/" + ascii::to_lower(subtype);
  for (const auto &[name, value] : parse_parameters(text, semicolon)) {
    out += ";" + name + "=" + serialize_value(value);
  }
  return out;
}

std::string_view media_top_level_type(std::string_view normalized) {
  return normalized.substr(0, normalized.find('/'));
}

} // namespace zarvo::config
