// Margin footnotes at render time: every note stands right after the
// paragraph or heading that references it, wrapped with it in an annotated
// block, as an aside behind a checkbox toggle; each reference becomes a
// numbered marker whose label switches the toggle; footnote definitions
// vanish from their place.
#pragma once

#include "src/markdown/error.h"
#include "src/markdown/event_list.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/markdown/passes/passes.h"

#include <cstdint>
#include <expected>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace zarvo::markdown {

// The HTML of each footnote definition's body, by label (a later body of a
// label replaces an earlier one).
using FootnoteBodies = std::map<std::string, std::string, std::less<>>;

FootnoteBodies collect_margin_footnote_bodies(const EventList &events);

// <sup class="zarvo-footnote-marker"><label for="__zarvo-footnote-toggle-N">number</label></sup>
void write_margin_footnote_marker(std::string &out, std::uint64_t number, std::uint64_t ordinal);
// The checkbox that shows or hides note N; `message` is its accessible name.
void write_margin_footnote_toggle(std::string &out, std::uint64_t ordinal,
                                  std::string_view message);
// <aside class="zarvo-footnote-note" ...>, the number, then `body` unescaped.
void write_margin_footnote_note(std::string &out, std::uint64_t number, std::uint64_t ordinal,
                                std::string_view body);

// Writes the events of a margin-footnote content one at a time: definitions
// dropped, references as markers, the planned paragraphs and headings in
// annotated blocks followed by their notes, every other event by a fresh
// HTML writer.
class MarginFootnoteWriter {
public:
  // `messages[n - 1]` is the marker message of note number n.
  MarginFootnoteWriter(const MarginFootnotePlan &plan, std::span<const std::string> messages,
                       FootnoteBodies bodies)
      : plan_(plan), messages_(messages), bodies_(std::move(bodies)) {}

  // True when `event` belongs to a footnote definition (its edges
  // included) and writes nothing.
  bool drops(const commonmark::Event &event);
  // Appends what `event` stands for to `out`.
  std::expected<void, MarkdownError> write(const commonmark::Event &event, std::string &out);

private:
  std::expected<void, MarkdownError> write_notes(const commonmark::Event &event, std::string &out);

  const MarginFootnotePlan &plan_;
  std::span<const std::string> messages_;
  FootnoteBodies bodies_;
  std::size_t depth_ = 0;
  std::optional<std::uint64_t> block_; // the open annotated block's start
};

// The content's HTML with its margin footnotes in place; "the resolved
// margin-footnote plan no longer matches its Markdown source" and the other
// MarginFootnotes failures when `text` and `plan` disagree.
std::expected<std::string, MarkdownError>
render_margin_footnote_blocks(std::string_view text, const MarkdownRenderSettings &settings,
                              const PassInputs &inputs, const MarginFootnotePlan &plan,
                              std::span<const std::string> messages);

} // namespace zarvo::markdown
