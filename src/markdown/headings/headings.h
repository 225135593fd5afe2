// The headings of a page's table-of-contents content: each heading outside
// footnote definitions gets its plain text and an anchor id unique within
// the content. The ids are written into the HTML by the pass chain and cut
// the search sections of the analysis.
#pragma once

#include "src/markdown/event_list.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

struct PageHeading {
  std::uint8_t level = 1; // 1 to 6
  std::uint8_t depth = 1; // level - min_level + 1
  std::string text;       // as collected; neither trimmed nor normalised
  std::string fragment;   // the anchor id

  friend bool operator==(const PageHeading &, const PageHeading &) = default;
};

struct PageTableOfContents {
  std::string content;                // the Markdown content's name
  std::vector<PageHeading> headings;  // levels min_level to max_level, in order
  std::vector<std::string> fragments; // every heading's id, in order
};

// The base of a heading's anchor id: the text in NFC, lower-cased, its
// letters, digits and the combining marks that follow them kept, every run
// of other characters between two kept ones turned into one "-"; "section"
// when nothing is kept.
std::string heading_anchor_id(std::string_view text);

// The table of contents of a content from `events`, its parse with the
// page's features. `min_level` and `max_level` lie in 1 to 6, min_level not
// above max_level.
PageTableOfContents collect_page_headings(std::string content, const EventList &events,
                                          std::uint8_t min_level, std::uint8_t max_level);

} // namespace zarvo::markdown
