// Highlighting one code block with the build's set-up: the language chosen
// from a fence, and the highlighter's call with the configured themes.
#pragma once

#include "lib/commonmark/event.h"
#include "lib/textmate/error.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::markdown {

struct HighlightingSetup;

// The first word of a fenced code block's info string (words separated by
// ASCII white space), or nothing for an indented block or an info string
// without a word.
std::optional<std::string_view> fence_language(const commonmark::Event &code_block_start);

// Highlights `code` as `language` with the set-up's theme pair, all three
// names lower-cased with the full Unicode mapping, as classed HTML with the
// "zarvo-" prefix. An unknown language is plain text when the set-up's
// missing-language policy is plain, and an error otherwise.
std::expected<std::string, textmate::Error>
highlight_code(const HighlightingSetup &setup, std::string_view code, std::string_view language);

// Fails exactly as highlight_code would for `language`, without
// highlighting anything: the check a page's analysis makes of its fences.
std::expected<void, textmate::Error> check_code_language(const HighlightingSetup &setup,
                                                         std::string_view language);

} // namespace zarvo::markdown
