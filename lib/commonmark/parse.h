// The CommonMark 0.31.2 parser.
#pragma once

#include "lib/commonmark/event.h"
#include "lib/commonmark/options.h"

#include <string_view>
#include <vector>

namespace commonmark {

/// Parses `text` into its event list. Every input is a valid document, so
/// parsing cannot fail. Text events whose ranges touch are merged; line
/// endings inside text are given as "\n" and NUL as U+FFFD. The work is
/// linear in the size of `text`: containers nest at most 128 deep (a deeper
/// marker is paragraph text) and link destinations at most 32 parentheses.
std::vector<Event> parse(std::string_view text, const Options &options = {});

} // namespace commonmark
