/*
 * Parses in two passes, first blocks into a tree and then events from tree and text, and clears
 * the ranges last if unwanted.
 */
#include "lib/commonmark/parse.h"

#include "lib/commonmark/detail/block_parser.h"
#include "lib/commonmark/detail/emit.h"

namespace commonmark {

std::vector<Event> parse(std::string_view text, const Options &options) {
  detail::BlockTree tree = detail::parse_blocks(text, options);
  std::vector<Event> events = detail::emit_events(text, tree, options);
  if (!options.source_ranges)
    for (Event &e : events)
      e.range = {};
  return events;
}

} // namespace commonmark
