// The plain text of raw HTML: the text a reader sees, with paragraph breaks
// between block elements, image alt texts, and nothing of styles, scripts
// and templates.
#pragma once

#include "lib/html/token.h"

#include <string>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

// The state of one conversion: the text so far, and the open "style",
// "script" and "template" elements, innermost last.
struct PlainTextCollector {
  std::string text;
  std::vector<std::string> skip_stack;
};

// The token sink of the conversion.
void collect_search_text(PlainTextCollector &collector, const html::Token &token);

// The plain text of a raw HTML fragment, untrimmed.
std::string html_to_plain_text(std::string_view fragment);

// One of the 48 block-level element names, compared exactly.
bool is_block_html_element(std::string_view name);

// Nothing after an empty text or two line feeds; one more line feed after
// one; two otherwise.
void append_paragraph_break(std::string &text);
void append_paragraph_break(PlainTextCollector &collector);

// Appends an image's alt text unchanged.
void append_alt_text(PlainTextCollector &collector, std::string_view alt);

} // namespace zarvo::markdown
