/*
 * Runs parsed Markdown through a fixed order of passes and stops at the first failure. Both entry
 * points parse the text once, gather the task labels from the untouched parser events and then
 * move those events into the shared chain. They differ in footnotes: the normal run checks for
 * undefined references and passes a numbering, while the margin run passes null. Headings, task
 * labels and footnote numbers are handed out in event order, so the rewriting must visit the
 * events from first to last.
 */
#include "src/markdown/passes/passes.h"

#include "src/markdown/directive/line.h"
#include "src/markdown/highlighting/setup.h"
#include "src/markdown/passes/code_blocks.h"
#include "src/markdown/passes/footnote_scan.h"
#include "src/markdown/passes/rewrite.h"
#include "src/markdown/picture/picture.h"
#include "src/markdown/search_text/task_labels.h"

namespace zarvo::markdown {
namespace {

using commonmark::Event;
using commonmark::Tag;

std::expected<EventList, MarkdownError>
rewrite_all(EventList events, const RewriteContext &context, HeadingCursor headings,
            std::span<const std::optional<std::string>> task_labels, FootnoteNumbering *footnotes) {
  TaskLabelCursor labels(task_labels);
  std::size_t depth = 0;
  for (Event &event : events) {
    // Both flags are read before the rewriting, which may replace a footnote event with raw HTML
    // that no longer tells start from end.
    const bool opens = event.is_start(Tag::footnote_definition);
    const bool closes = event.is_end(Tag::footnote_definition);
    auto rewritten =
        rewrite_markdown_event(event, context, headings, labels, depth == 0, footnotes);
    if (!rewritten) {
      return std::unexpected(std::move(rewritten.error()));
    }
    // The depth changes after the event is rewritten. A definition's start takes it from 0 to 1,
    // headings inside see 1 and take no id, and its end brings it back to 0. The guard keeps the
    // unsigned count from wrapping at a stray end.
    depth += opens ? 1 : 0;
    depth -= closes && depth > 0 ? 1 : 0;
  }
  return events;
}

// The chain after the parse; without `footnotes`, footnote references and
// definitions stay parser events.
std::expected<EventList, MarkdownError>
run_chain(std::string_view text, EventList parsed, const MarkdownRenderSettings &settings,
          const PassInputs &inputs, std::span<const std::optional<std::string>> task_labels,
          FootnoteNumbering *footnotes) {
  const MarkdownFeatures &features = settings.features;
  // Pictures are expanded first, while the events are still the parser's own and match the source
  // text.
  auto events = expand_picture_directives(text, std::move(parsed), inputs.asset_scope);
  if (!events) {
    return events;
  }
  const RewriteContext context{inputs.asset_scope, inputs.page_scope, features.math};
  const HeadingCursor headings =
      inputs.heading_fragments ? HeadingCursor(*inputs.heading_fragments) : HeadingCursor();
  // Markers go in before the rewriting, so the dollar text that the rewriting makes from formulas
  // is not searched for markers.
  events = rewrite_all(substitute_markdown_markers(std::move(*events), inputs.markers), context,
                       headings, task_labels, footnotes);
  if (!events) {
    return events;
  }
  events = highlight_fenced_code_blocks(std::move(*events), settings.highlighting.get());
  // A failed highlighting skips the table wrapping and is returned below.
  if (events && inputs.scroll_message) {
    return wrap_tables_for_scrolling(std::move(*events), *inputs.scroll_message);
  }
  return events;
}

} // namespace

std::expected<void, MarkdownError> check_undefined_footnotes(std::string_view text,
                                                             const EventList &events) {
  FootnoteScanState state;
  bool in_code = false;
  bool skipping = false;
  for (const Event &event : events) {
    // Everything up to and including the paragraph's end is passed over without reaching the
    // scanner.
    if (skipping) {
      skipping = !event.is_end(Tag::paragraph);
    } else if (event.is_start(Tag::paragraph) && is_directive_line(source_of(text, event.range))) {
      skipping = true;
      // The reset keeps text before the directive from being joined with text after it.
      state.reset();
    } else if (event.is_start(Tag::code_block) || event.is_end(Tag::code_block)) {
      state.reset();
      in_code = event.kind == commonmark::Kind::start;
    } else if (auto found = scan_text_for_footnote_references(state, event, text, in_code)) {
      return std::unexpected(
          UndefinedFootnote{{found->start, found->end}, std::move(found->label)});
    }
  }
  return {};
}

std::expected<EventList, MarkdownError> run_markdown_passes(std::string_view text,
                                                            const MarkdownRenderSettings &settings,
                                                            const PassInputs &inputs) {
  // One parse serves the footnote check, the task labels and the chain: all
  // three read the same text with the same features.
  const MarkdownFeatures &features = settings.features;
  EventList parsed = collect_markdown_events(text, features);
  if (features.footnotes) {
    // The check and the label collection both read the parsed events, so they must come before
    // these are moved into the chain.
    if (auto checked = check_undefined_footnotes(text, parsed); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
  }
  std::vector<std::optional<std::string>> task_labels;
  if (features.task_lists) {
    task_labels = collect_task_item_labels(parsed);
  }
  // A fresh numbering for each run makes every text start again at 1.
  FootnoteNumbering footnotes;
  return run_chain(text, std::move(parsed), settings, inputs, task_labels, &footnotes);
}

std::expected<EventList, MarkdownError>
run_margin_footnote_passes(std::string_view text, const MarkdownRenderSettings &settings,
                           const PassInputs &inputs) {
  // Planning has refused undefined references already; the footnotes stay
  // parser events for the margin-footnote writer.
  EventList parsed = collect_markdown_events(text, settings.features);
  const std::vector<std::optional<std::string>> task_labels = collect_task_item_labels(parsed);
  return run_chain(text, std::move(parsed), settings, inputs, task_labels, nullptr);
}

} // namespace zarvo::markdown
