// Highlighting a whole text: language lookup, tokenizing line by line,
// styling with a light and a dark theme, and classed HTML.
#pragma once

#include "lib/textmate/error.h"
#include "lib/textmate/registry.h"

#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace textmate {

// "plain", "text", "txt" and "plaintext": text without a grammar.
bool is_plain_language(std::string_view name);

struct HighlightOptions {
  std::string_view class_prefix; // starts every class name, such as "zarvo-"
  bool plain_fallback = false;   // an unknown language is written as plain text
};

// Looks up what highlight_html would, in the same order and with the same
// failures, without highlighting: a check of the names alone.
std::expected<void, Error> check_highlight_names(const Registry &registry,
                                                 std::string_view language,
                                                 std::string_view light_theme,
                                                 std::string_view dark_theme,
                                                 const HighlightOptions &options);

// Highlights `code` as `language` (a name or alias, or a plain-text name)
// with the two themes, named exactly, and writes it with HtmlWriter. Fails
// with ThemeNotFound (the light theme is looked up first), or with
// LanguageNotFound for an unknown language unless plain_fallback is set.
std::expected<std::string, Error> highlight_html(const Registry &registry, std::string_view code,
                                                 std::string_view language,
                                                 std::string_view light_theme,
                                                 std::string_view dark_theme,
                                                 const HighlightOptions &options);

struct ScopedToken {
  std::string text;
  std::vector<std::string> scopes; // outermost first
};

// The tokens of each line of `text` with their scope names, for inspecting
// a grammar. Line breaks are not part of any token.
std::expected<std::vector<std::vector<ScopedToken>>, Error>
tokenize_scopes(const Registry &registry, std::string_view language, std::string_view text);

} // namespace textmate
