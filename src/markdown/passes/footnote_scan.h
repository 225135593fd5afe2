// Finding footnote references that the parser left as text: "[^label]"
// written in running text whose label has no definition. The scan runs over
// the source text of text events, carrying its state from one event to the
// next, so that escapes and brackets are judged as written.
#pragma once

#include "lib/commonmark/event.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::markdown {

struct FootnoteScanState {
  enum class Phase { idle, bracket, label };
  Phase phase = Phase::idle;
  std::size_t start = 0; // the offset of the "[" that opened the bracket
  std::string label;
  bool escaped = false; // the next character is escaped

  void reset() { *this = FootnoteScanState{}; }
};

// A bracketed caret label: its text and the range [start, end) of
// "[^label]".
struct FootnoteLabel {
  std::string label;
  std::size_t start = 0;
  std::size_t end = 0;
};

// Every label completed in `text`, character by character; offsets are
// `base` plus the position in `text`. A backslash escapes the next
// character; a label is not empty and holds no white space or "[", and ends
// at the first "]".
std::vector<FootnoteLabel> find_footnote_reference_labels(FootnoteScanState &state,
                                                          std::string_view text, std::size_t base);

// The labels completed in the source text of `range` within `whole_text`;
// an odd number of backslashes just before the range escapes its first
// character.
std::vector<FootnoteLabel> scan_source_range(FootnoteScanState &state, std::string_view whole_text,
                                             commonmark::Range range);

// One event of the undefined-footnote scan. A text event outside code scans
// the source text of its range (an odd number of backslashes just before the
// range escapes its first character) and gives the first label found; every
// other event resets the state.
std::optional<FootnoteLabel> scan_text_for_footnote_references(FootnoteScanState &state,
                                                               const commonmark::Event &event,
                                                               std::string_view whole_text,
                                                               bool in_code);

} // namespace zarvo::markdown
