/*
 * Runs a new scanner over one block's inline text; empty text adds no events and leaves the
 * scratch memory untouched.
 */
#include "lib/commonmark/detail/inline_parser.h"

#include "lib/commonmark/detail/inline_scanner.h"

namespace commonmark::detail {

void parse_inlines(const InlineSource &source, const BlockTree &tree, const Options &options,
                   InlineScratch &scratch, std::vector<Event> &out) {
  if (source.text().empty())
    return;
  InlineScanner(source, tree, options, scratch).run(out);
}

} // namespace commonmark::detail
