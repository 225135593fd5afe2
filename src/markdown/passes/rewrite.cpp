/*
 * Rewrites single events in place for the pass chain. The public entry chooses by event kind, and
 * start events go on to a second choice by tag for headings, footnote definitions, links and
 * images. The cursors and the footnote numbering are shared by all the calls of one run, so each
 * call depends on the events already seen. An event is replaced only once its new content is
 * complete, so a failed link or formula leaves it unchanged.
 */
#include "src/markdown/passes/rewrite.h"

#include "lib/html/escape.h"
#include "src/markdown/event_list.h"
#include "src/markdown/passes/links.h"
#include "src/markdown/passes/math.h"

namespace zarvo::markdown {
namespace {

using commonmark::Event;
using commonmark::Kind;
using commonmark::Tag;

// Both the id of a definition and the link of a reference are built here, so the two match.
std::string footnote_id(std::size_t n) {
  return "__zarvo-footnote-definition-" + std::to_string(n);
}

std::expected<void, MarkdownError> rewrite_start(Event &event, const RewriteContext &context,
                                                 HeadingCursor &headings, bool outside,
                                                 FootnoteNumbering *footnotes) {
  switch (event.tag) {
  case Tag::heading: {
    // Inside a definition the cursor is not moved, so the fragment stays for the next heading
    // outside.
    const std::string *fragment = outside ? headings.next() : nullptr;
    event.id = fragment ? *fragment : std::string();
    return {};
  }
  case Tag::footnote_definition: {
    if (!footnotes) {
      return {};
    }
    // The number is taken first because the label lies in the event that is overwritten next.
    const std::size_t n = footnotes->number(event.text);
    event = raw_html_block("<div class=\"footnote-definition\" id=\"" + footnote_id(n) +
                               "\"><sup class=\"footnote-definition-label\">" + std::to_string(n) +
                               "</sup>",
                           event.range);
    return {};
  }
  case Tag::link:
  case Tag::image: {
    // Images are given only the asset scope, so a page target cannot resolve as an image source.
    auto destination =
        event.tag == Tag::link
            ? resolve_markdown_link(event.destination, event.range, context.asset_scope,
                                    context.page_scope)
            : resolve_image_source_reference(event.destination, event.range, context.asset_scope);
    if (!destination) {
      return std::unexpected(std::move(destination.error()));
    }
    event.destination = std::move(*destination);
    return {};
  }
  default:
    return {};
  }
}

std::expected<void, MarkdownError> rewrite_math(Event &event, config::MathMode mode) {
  const bool display = event.kind == Kind::display_math;
  if (mode == config::MathMode::tex) {
    // The formula a<b in inline mode becomes the text $a<b$; escaping is left to the HTML writer.
    const std::string_view dollars = display ? "$$" : "$";
    std::string text = std::string(dollars) + event.text + std::string(dollars);
    event = Event::leaf(Kind::text, std::move(text), event.range);
    return {};
  }
  // With math off the event stays the math event it was.
  if (mode != config::MathMode::mathml) {
    return {};
  }
  auto mathml =
      render_tex_to_mathml(event.text, display, display ? "display" : "inline", event.range);
  if (!mathml) {
    return std::unexpected(std::move(mathml.error()));
  }
  event = display ? raw_html_block(std::move(*mathml), event.range)
                  : inline_html(std::move(*mathml), event.range);
  return {};
}

} // namespace

std::string task_checkbox_html(bool checked, const std::optional<std::string> &label) {
  std::string html = "<input disabled=\"\" type=\"checkbox\"";
  if (checked) {
    html += " checked=\"\"";
  }
  // Without a label the attribute is left out.
  if (label) {
    html += " aria-label=\"";
    html::append_escaped(html, *label, html::Escape::Attribute);
    html += '"';
  }
  html += '>';
  return html;
}

std::expected<void, MarkdownError>
rewrite_markdown_event(Event &event, const RewriteContext &context, HeadingCursor &headings,
                       TaskLabelCursor &task_labels, bool outside_footnote_definition,
                       FootnoteNumbering *footnotes) {
  switch (event.kind) {
  case Kind::start:
    return rewrite_start(event, context, headings, outside_footnote_definition, footnotes);
  case Kind::end:
    // This closes the div that the definition's start opened. Both ends test the same pointer, so
    // they are either both rewritten or both left alone.
    if (footnotes && event.tag == Tag::footnote_definition) {
      event = raw_html_block("</div>\n", event.range);
    }
    return {};
  case Kind::footnote_reference: {
    if (!footnotes) {
      return {};
    }
    const std::size_t n = footnotes->number(event.text);
    event = raw_html_block("<sup class=\"footnote-reference\"><a href=\"#" + footnote_id(n) +
                               "\">" + std::to_string(n) + "</a></sup>",
                           event.range);
    return {};
  }
  case Kind::inline_math:
  case Kind::display_math:
    return rewrite_math(event, context.math);
  case Kind::task_list_marker: {
    // An entry is taken for every marker, labelled or not, to keep later labels in step. Null
    // means the list is used up and an empty entry means an item without a label; both give a
    // checkbox without aria-label.
    const std::optional<std::string> *label = task_labels.next();
    event = raw_html_block(task_checkbox_html(event.checked, label ? *label : std::nullopt),
                           event.range);
    return {};
  }
  default:
    return {};
  }
}

} // namespace zarvo::markdown
