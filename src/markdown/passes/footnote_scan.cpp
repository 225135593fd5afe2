/*
 * Looks for "[^label]" with a small state machine whose state belongs to the caller, so a label
 * may begin in one text event and end in the next. Each text event is mapped back to its source
 * range, clipped to the text, checked for a backslash before it, and then decoded character by
 * character. Events other than text, and text in code, clear the state, so that no label spans
 * them.
 */
#include "src/markdown/passes/footnote_scan.h"

#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"

#include <algorithm>

namespace zarvo::markdown {
namespace {

using Phase = FootnoteScanState::Phase;

// Escapes are handled before the phases, so an escaped bracket neither opens nor closes anything.
// For "[^a]" at offset 0 the phases go bracket, label, idle and the result is "a" from 0 to 4.
void scan_character(FootnoteScanState &state, std::string_view character, char32_t scalar,
                    std::size_t offset, std::vector<FootnoteLabel> &found) {
  if (state.escaped) {
    state.escaped = false;
    return;
  }
  // A backslash also abandons a label already begun, so "[^a\]b]" yields nothing.
  if (scalar == '\\') {
    state.phase = Phase::idle;
    state.escaped = true;
    return;
  }
  switch (state.phase) {
  case Phase::idle:
    if (scalar == '[') {
      state.phase = Phase::bracket;
      state.start = offset;
    }
    break;
  case Phase::bracket:
    if (scalar == '^') {
      state.phase = Phase::label;
      state.label.clear();
    } else if (scalar != '[') {
      state.phase = Phase::idle;
    }
    break;
  case Phase::label:
    if (scalar == ']') {
      if (!state.label.empty()) {
        found.push_back({state.label, state.start, offset + 1});
      }
      state.phase = Phase::idle;
    } else if (scalar == '[' || utf8::is_white_space(scalar)) {
      state.phase = Phase::idle;
    } else {
      state.label += character;
    }
    break;
  }
}

} // namespace

std::vector<FootnoteLabel> find_footnote_reference_labels(FootnoteScanState &state,
                                                          std::string_view text, std::size_t base) {
  std::vector<FootnoteLabel> found;
  for (std::size_t pos = 0; pos < text.size();) {
    // Outside a bracket only "[" and "\\" change anything, and neither byte
    // can stand inside another character.
    if (state.phase == Phase::idle && !state.escaped) {
      while (pos < text.size() && text[pos] != '[' && text[pos] != '\\') {
        ++pos;
      }
      if (pos == text.size()) {
        break;
      }
    }
    const utf8::Decoded c = utf8::decode(text, pos);
    scan_character(state, text.substr(pos, c.length), c.scalar, base + pos, found);
    pos += c.length;
  }
  return found;
}

std::vector<FootnoteLabel> scan_source_range(FootnoteScanState &state, std::string_view whole_text,
                                             commonmark::Range range) {
  // Clamping keeps substr from throwing and the length from wrapping around when a range reaches
  // past the text; such a range is cut short or becomes empty.
  const std::size_t start = std::min(range.start, whole_text.size());
  const std::size_t end = std::clamp(range.end, start, whole_text.size());
  std::size_t backslashes = 0;
  // Pairs of backslashes escape each other, so two before "[" leave it active and three escape it.
  // The bound on the count stops the walk at the start of the text.
  while (backslashes < start && whole_text[start - backslashes - 1] == '\\') {
    ++backslashes;
  }
  if (backslashes % 2 == 1) {
    state.escaped = true;
  }
  return find_footnote_reference_labels(state, whole_text.substr(start, end - start), start);
}

std::optional<FootnoteLabel> scan_text_for_footnote_references(FootnoteScanState &state,
                                                               const commonmark::Event &event,
                                                               std::string_view whole_text,
                                                               bool in_code) {
  if (event.kind != commonmark::Kind::text || in_code) {
    state.reset();
    return std::nullopt;
  }
  auto found = scan_source_range(state, whole_text, event.range);
  if (found.empty()) {
    return std::nullopt;
  }
  // Labels are found in source order, so the front one is the earliest. Others from the same event
  // are dropped, and the state has already moved past them.
  return std::move(found.front());
}

} // namespace zarvo::markdown
