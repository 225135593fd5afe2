/*
 * Reads a tag in one left-to-right pass over its subtags and writes it back in canonical form. The
 * script and region tests advance the index only on a match, so an absent part leaves its subtag
 * to the next test, and whatever remains must be variants. Case is settled and variants are sorted
 * while parsing, so to_string only joins the parts and two spellings of one tag compare equal.
 */
#include "lib/bcp47/bcp47.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <unordered_set>

namespace bcp47 {
namespace {

bool all_of(std::string_view text, bool (*test)(char)) {
  return std::ranges::all_of(text, test);
}

constexpr auto is_alpha = ascii::is_letter<char>;
constexpr auto is_digit = ascii::is_digit<char>;
constexpr auto is_alnum = ascii::is_alphanumeric<char>;

std::string title(std::string_view text) {
  std::string out = ascii::to_lower(text);
  if (!out.empty()) {
    out[0] = ascii::to_upper(out[0]);
  }
  return out;
}

bool is_language(std::string_view s) {
  return (s.size() == 2 || s.size() == 3 || (s.size() >= 5 && s.size() <= 8)) &&
         all_of(s, is_alpha);
}
bool is_script(std::string_view s) {
  return s.size() == 4 && all_of(s, is_alpha);
}
bool is_region(std::string_view s) {
  return (s.size() == 2 && all_of(s, is_alpha)) || (s.size() == 3 && all_of(s, is_digit));
}
// A variant of four characters must begin with a digit, which keeps it apart from a script: "1994"
// can only be a variant, "Latn" only a script.
bool is_variant(std::string_view s) {
  return ((s.size() >= 5 && s.size() <= 8) || (s.size() == 4 && is_digit(s[0]))) &&
         all_of(s, is_alnum);
}

// Gives at least one subtag, an empty one for empty text, so parse can read subtags[0] unchecked.
// Doubled or trailing separators give empty subtags too: "en--US" splits into "en", "" and "US",
// and the empty one then fails is_variant.
std::vector<std::string_view> split_subtags(std::string_view text) {
  std::vector<std::string_view> subtags;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find_first_of("-_", start);
    subtags.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) {
      return subtags;
    }
    start = end + 1;
  }
}

} // namespace

std::expected<Locale, ParseError> parse(std::string_view text) {
  const std::vector<std::string_view> subtags = split_subtags(text);
  if (!is_language(subtags[0])) {
    return std::unexpected(ParseError{"Parser error: The given language subtag is invalid"});
  }
  Locale locale;
  locale.language = ascii::to_lower(subtags[0]);
  std::size_t i = 1;
  if (i < subtags.size() && is_script(subtags[i])) {
    locale.script = title(subtags[i++]);
  }
  if (i < subtags.size() && is_region(subtags[i])) {
    locale.region = ascii::to_upper(subtags[i++]);
  }
  // The order of parts is enforced here: in "en-US-Latn" the region is taken first, so "Latn"
  // arrives as a variant and is refused.
  for (; i < subtags.size(); ++i) {
    if (!is_variant(subtags[i])) {
      return std::unexpected(ParseError{"Parser error: Invalid subtag"});
    }
    locale.variants.push_back(ascii::to_lower(subtags[i]));
  }
  std::ranges::sort(locale.variants);
  return locale;
}

std::string to_string(const Locale &locale) {
  std::string text = locale.language;
  for (const auto *part : {&locale.script, &locale.region}) {
    if (*part) {
      text += "-" + **part;
    }
  }
  for (const std::string &variant : locale.variants) {
    text += "-" + variant;
  }
  return text;
}

const std::string *repeated_variant(const Locale &locale) {
  // One pass with the variants seen so far: a tag may hold any number of
  // them, and a locale made by hand need not keep them sorted.
  std::unordered_set<std::string_view> seen;
  seen.reserve(locale.variants.size());
  for (const std::string &variant : locale.variants) {
    if (!seen.insert(variant).second) {
      return &variant;
    }
  }
  return nullptr;
}

} // namespace bcp47
