/*
 * Picks the language word of a fence and hands it, with the configured themes, to the highlighter.
 * Rendering and checking build their names and options in the same way, which is what makes them
 * accept and reject the same languages; a change to one call must be made to the other.
 */
#include "src/markdown/highlighting/highlight_code.h"

#include "lib/textmate/highlight.h"
#include "src/markdown/detail/unicode.h"
#include "src/markdown/highlighting/setup.h"

namespace zarvo::markdown {

// The result is a view into the event's text, so it must not outlive the event.
std::optional<std::string_view> fence_language(const commonmark::Event &code_block_start) {
  if (!code_block_start.fenced) {
    return std::nullopt;
  }
  constexpr std::string_view blanks = " \t\n\f\r";
  const std::string_view info = code_block_start.text;
  const std::size_t begin = info.find_first_not_of(blanks);
  if (begin == std::string_view::npos) {
    return std::nullopt;
  }
  const std::size_t end = info.find_first_of(blanks, begin);
  // Without a blank after the word, end is npos and substr takes the rest. For " rust ignore",
  // begin is 1 and end is 5, which gives "rust".
  return info.substr(begin, end == std::string_view::npos ? end : end - begin);
}

namespace {

textmate::HighlightOptions options_of(const HighlightingSetup &setup) {
  textmate::HighlightOptions options;
  options.class_prefix = highlight_class_prefix;
  options.plain_fallback = setup.missing_language == config::MissingLanguagePolicy::plain;
  return options;
}

} // namespace

std::expected<std::string, textmate::Error>
highlight_code(const HighlightingSetup &setup, std::string_view code, std::string_view language) {
  return textmate::highlight_html(*setup.registry, code, detail::to_lower(language),
                                  detail::to_lower(setup.light_theme),
                                  detail::to_lower(setup.dark_theme), options_of(setup));
}

std::expected<void, textmate::Error> check_code_language(const HighlightingSetup &setup,
                                                         std::string_view language) {
  return textmate::check_highlight_names(*setup.registry, detail::to_lower(language),
                                         detail::to_lower(setup.light_theme),
                                         detail::to_lower(setup.dark_theme), options_of(setup));
}

} // namespace zarvo::markdown
