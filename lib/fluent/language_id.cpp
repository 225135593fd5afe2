/*
 * Splits a tag at its separators and reads the subtags from left to right: a language, then an
 * optional script, an optional region and any number of variants. A subtag's length and characters
 * alone decide what it is, and the case is made canonical on the way. The first subtag that fits
 * nowhere ends the parse with an error.
 */
#include "lib/fluent/language_id.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <cstddef>

namespace fluent {

namespace {

// True for an empty text, so the callers below check the length first.
bool all_of(std::string_view text, bool (*predicate)(char)) {
  return std::all_of(text.begin(), text.end(), predicate);
}

constexpr auto is_alpha = ascii::is_letter<char>;
constexpr auto is_digit = ascii::is_digit<char>;
constexpr auto is_alphanumeric = ascii::is_alphanumeric<char>;

bool is_language(std::string_view s) {
  // Four letters are refused as a language; that shape is a script.
  return (s.size() >= 2 && s.size() <= 3) || (s.size() >= 5 && s.size() <= 8) ? all_of(s, is_alpha)
                                                                              : false;
}
bool is_script(std::string_view s) {
  return s.size() == 4 && all_of(s, is_alpha);
}
bool is_region(std::string_view s) {
  return (s.size() == 2 && all_of(s, is_alpha)) || (s.size() == 3 && all_of(s, is_digit));
}
bool is_variant(std::string_view s) {
  if (s.size() >= 5 && s.size() <= 8)
    return all_of(s, is_alphanumeric);
  // A four-character variant must start with a digit, as in "1996", which keeps it apart from a
  // script such as "Latn".
  return s.size() == 4 && is_digit(s[0]) && all_of(s, is_alphanumeric);
}

std::vector<std::string_view> split_subtags(std::string_view text) {
  std::vector<std::string_view> subtags;
  std::size_t start = 0;
  // Runs one step past the end to push the last subtag. Empty text therefore gives one empty
  // subtag, so subtags[0] exists, and "en-" gives "en" and "".
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '-' || text[i] == '_') {
      subtags.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return subtags;
}

LanguageIdError invalid(std::string_view what, std::string_view subtag) {
  return LanguageIdError{"invalid " + std::string(what) + " \"" + std::string(subtag) + "\""};
}

} // namespace

std::string LanguageId::to_string() const {
  std::string out = language;
  for (const std::string *part : {&script, &region})
    if (!part->empty())
      out += "-" + *part;
  for (const std::string &variant : variants)
    out += "-" + variant;
  return out;
}

std::expected<LanguageId, LanguageIdError> parse_language_id(std::string_view text) {
  const std::vector<std::string_view> subtags = split_subtags(text);
  if (!is_language(subtags[0]))
    return std::unexpected(invalid("language subtag", subtags[0]));
  LanguageId id;
  id.language = ascii::to_lower(subtags[0]);
  std::size_t next = 1;
  if (next < subtags.size() && is_script(subtags[next])) {
    id.script = ascii::to_lower(subtags[next++]);
    id.script[0] = ascii::to_upper(id.script[0]);
  }
  if (next < subtags.size() && is_region(subtags[next])) {
    id.region = ascii::to_upper(subtags[next++]);
  }
  for (; next < subtags.size(); ++next) {
    if (!is_variant(subtags[next]))
      return std::unexpected(invalid("subtag", subtags[next]));
    std::string variant = ascii::to_lower(subtags[next]);
    // Compared in lower case, so variants that differ just in case count as repeated.
    if (std::find(id.variants.begin(), id.variants.end(), variant) != id.variants.end())
      return std::unexpected(invalid("repeated variant", subtags[next]));
    id.variants.push_back(std::move(variant));
  }
  // Sorting makes identifiers equal whatever order their variants were written in.
  std::sort(id.variants.begin(), id.variants.end());
  return id;
}

} // namespace fluent
