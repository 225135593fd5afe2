// Margin footnotes: the footnotes of one selected content shown beside the
// paragraph or heading that references them. This works only when every
// reference sits in plain prose, so planning checks the content and decides
// which paragraph or heading carries which note.
#pragma once

#include "src/markdown/event_list.h"
#include "src/markdown/margin_footnotes/diagnostic.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

struct PlannedMarginNote {
  std::string label;         // as written
  std::uint64_t number = 0;  // per distinct label, in order of first reference
  std::uint64_t ordinal = 0; // per reference, in document order

  friend bool operator==(const PlannedMarginNote &, const PlannedMarginNote &) = default;
};

struct MarginFootnotePlan {
  std::string content;        // the planned content's name
  std::string marker_message; // markdown.margin_footnotes.marker_message
  // By the offset at which each reference starts.
  std::map<std::uint64_t, PlannedMarginNote> notes;
  // By the offset at which each carrying paragraph or heading starts: the
  // start offsets of its references, in order.
  std::map<std::uint64_t, std::vector<std::uint64_t>> blocks;
};

// Plans the content `text` of the Markdown file at `path` from `events`,
// its parse with the page's features. References are the parser's footnote
// references and every "[^label]" it left as text outside code; each must
// stand in a top-level paragraph or heading without raw HTML, have a
// definition, and not stand in a definition; every definition must be
// referenced once or more and defined once.
std::expected<MarginFootnotePlan, MarginFootnoteDiagnostic>
plan_margin_footnotes(const std::filesystem::path &path, std::string_view text,
                      const EventList &events, std::string content, std::string marker_message);

} // namespace zarvo::markdown
