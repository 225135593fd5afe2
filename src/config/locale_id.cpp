#include "src/config/locale_id.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <vector>

namespace zarvo::config {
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
bool is_variant(std::string_view s) {
  return ((s.size() >= 5 && s.size() <= 8) || (s.size() == 4 && is_digit(s[0]))) &&
         all_of(s, is_alnum);
}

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

std::expected<Locale, std::string> parse_locale(std::string_view text) {
  const std::vector<std::string_view> subtags = split_subtags(text);
  if (!is_language(subtags[0])) {
    return std::unexpected("Parser error: The given language subtag is invalid");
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
  for (; i < subtags.size(); ++i) {
    if (!is_variant(subtags[i])) {
      return std::unexpected("Parser error: Invalid subtag");
    }
    locale.variants.push_back(ascii::to_lower(subtags[i]));
  }
  std::ranges::sort(locale.variants);
  return locale;
}

std::string canonical_spelling(const Locale &locale) {
  return errors::to_string(locale);
}

Checked<Locale> check_config_locale(std::string_view subject, const Spanned<std::string> &text) {
  auto locale = parse_locale(text.value);
  if (!locale) {
    return config_failure(
        std::string(subject) + " must be a valid BCP-47 locale: " + locale.error(), text.span);
  }
  const std::string canonical = canonical_spelling(*locale);
  if (canonical != text.value) {
    return config_failure(std::string(subject) + " must use canonical BCP-47 spelling " + canonical,
                          text.span);
  }
  return std::move(*locale);
}

} // namespace zarvo::config
