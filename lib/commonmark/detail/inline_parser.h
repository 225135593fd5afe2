// The second phase of parsing: the inline content of one paragraph, heading
// or table cell into events.
#pragma once

#include "lib/commonmark/detail/block_tree.h"
#include "lib/commonmark/detail/emphasis.h"
#include "lib/commonmark/detail/inline_list.h"
#include "lib/commonmark/detail/inline_source.h"
#include "lib/commonmark/event.h"
#include "lib/commonmark/options.h"

#include <vector>

namespace commonmark::detail {

/// A "[" or "![" that may still open a link or image.
struct Bracket {
  std::uint32_t node;
  std::size_t pos; // of '[' (or '!' of an image)
  std::int32_t previous_delimiter;
  bool image;
  bool active = true;
  bool bracket_after = false;
};

/// The working memory of inline parsing, kept from one block to the next so
/// that a document costs few allocations.
struct InlineScratch {
  InlineList nodes;
  DelimiterStack delimiters;
  std::vector<Bracket> brackets;
};

/// Appends the inline events of `source` to `out`. Adjacent text events
/// whose source ranges touch are merged into one.
void parse_inlines(const InlineSource &source, const BlockTree &tree, const Options &options,
                   InlineScratch &scratch, std::vector<Event> &out);

} // namespace commonmark::detail
