/*
 * Turns the events of a content into HTML with each footnote placed after the paragraph or heading
 * that refers to it. The events are gone through twice: first to render the definition bodies by
 * label, then to write the page while the definitions are skipped. The plan ties both together,
 * since references and blocks are looked up by the offset at which their event starts. A lookup
 * that fails ends the rendering with an error instead of leaving a note out.
 */
#include "src/markdown/margin_footnotes/render.h"

#include "lib/commonmark/html.h"
#include "lib/html/escape.h"

namespace zarvo::markdown {
namespace {

using commonmark::Event;
using commonmark::Tag;

constexpr std::string_view kIdPrefix = "__zarvo-footnote";

// Built from the ordinal, not the number, because a note referenced twice is written twice and
// each copy needs its own id. For example "toggle" and 3 give "__zarvo-footnote-toggle-3".
std::string element_id(std::string_view kind, std::uint64_t ordinal) {
  return std::string(kIdPrefix) + "-" + std::string(kind) + "-" + std::to_string(ordinal);
}

std::unexpected<MarkdownError> mismatch(const Event &event, std::string_view message) {
  return std::unexpected(MarkdownError(MarginFootnotes{event.range, std::string(message)}));
}

bool is_block_start(const Event &event) {
  return event.is_start(Tag::paragraph) || event.is_start(Tag::heading);
}

bool is_block_end(const Event &event) {
  return event.is_end(Tag::paragraph) || event.is_end(Tag::heading);
}

// A fresh writer for the event alone: no line break is carried over from
// what was written before it.
void write_alone(const Event &event, std::string &out) {
  std::string piece;
  // The writer sees an empty string, so it cannot add a line break to separate this event from
  // earlier output.
  commonmark::HtmlWriter(piece).write(event);
  out += piece;
}

} // namespace

FootnoteBodies collect_margin_footnote_bodies(const EventList &events) {
  FootnoteBodies bodies;
  // Holds a value only between the start and end of a definition, and so decides whether an event
  // is collected.
  std::optional<std::string> label;
  EventList collected;
  for (const Event &event : events) {
    if (event.is_start(Tag::footnote_definition)) {
      label = event.text;
      collected.clear();
    } else if (event.is_end(Tag::footnote_definition)) {
      if (label) {
        std::string html;
        // The whole body goes through one call, unlike the page's own events, which are written
        // one by one.
        commonmark::write_html(html, collected);
        bodies.insert_or_assign(std::move(*label), std::move(html));
        // Moving the string out leaves the optional engaged, so without the reset the events after
        // the definition would be collected as well.
        label.reset();
      }
    } else if (label) {
      collected.push_back(event);
    }
  }
  return bodies;
}

// The reader sees the number, while the label's target uses the ordinal: number 1 with ordinal 3
// shows "1" and switches toggle 3.
void write_margin_footnote_marker(std::string &out, std::uint64_t number, std::uint64_t ordinal) {
  out += "<sup class=\"zarvo-footnote-marker\"><label for=\"";
  out += element_id("toggle", ordinal);
  out += "\">";
  out += std::to_string(number);
  out += "</label></sup>";
}

void write_margin_footnote_toggle(std::string &out, std::uint64_t ordinal,
                                  std::string_view message) {
  const std::string note = element_id("note", ordinal);
  out += "<input class=\"zarvo-footnote-toggle\" id=\"";
  out += element_id("toggle", ordinal);
  out += "\" type=\"checkbox\" aria-label=\"";
  // The message lands inside a quoted attribute, where a raw quote would end the value early.
  html::append_escaped(out, message, html::Escape::Attribute);
  out += "\" aria-controls=\"" + note + "\" aria-describedby=\"" + note + "\">";
}

void write_margin_footnote_note(std::string &out, std::uint64_t number, std::uint64_t ordinal,
                                std::string_view body) {
  out += "<aside class=\"zarvo-footnote-note\" id=\"";
  out += element_id("note", ordinal);
  out += "\" role=\"doc-footnote\"><span class=\"zarvo-footnote-number\" aria-hidden=\"true\">";
  out += std::to_string(number);
  out += "</span>";
  out += body;
  out += "</aside>";
}

// Keeps a running depth, so it has to see every event once and in document order, before write is
// considered for it.
bool MarginFootnoteWriter::drops(const Event &event) {
  if (event.is_start(Tag::footnote_definition)) {
    ++depth_;
    return true;
  }
  if (event.is_end(Tag::footnote_definition)) {
    // The depth is unsigned: an end without a start leaves it at 0 instead of wrapping round and
    // dropping everything after it.
    depth_ -= depth_ > 0 ? 1 : 0;
    return true;
  }
  return depth_ > 0;
}

// Expects only events for which drops returned false. On failure `out` keeps what was already
// appended, so the caller has to discard it.
std::expected<void, MarkdownError> MarginFootnoteWriter::write(const Event &event,
                                                               std::string &out) {
  if (event.kind == commonmark::Kind::footnote_reference) {
    const auto note = plan_.notes.find(event.range.start);
    if (note == plan_.notes.end()) {
      return mismatch(event, "the resolved margin-footnote plan no longer matches its Markdown "
                             "source");
    }
    write_margin_footnote_marker(out, note->second.number, note->second.ordinal);
    return {};
  }
  // A paragraph or heading outside the plan falls through to the last line and gets no wrapper.
  if (is_block_start(event) && plan_.blocks.contains(event.range.start)) {
    out += "<div class=\"zarvo-annotated-block\">";
    write_alone(event, out);
    block_ = event.range.start;
    return {};
  }
  // Paragraphs and headings do not nest in each other, so the next such end closes the block that
  // was opened. The notes come after the closing tag because an aside start tag would end an open
  // p element in HTML.
  if (is_block_end(event) && block_) {
    write_alone(event, out);
    return write_notes(event, out);
  }
  write_alone(event, out);
  return {};
}

std::expected<void, MarkdownError> MarginFootnoteWriter::write_notes(const Event &event,
                                                                     std::string &out) {
  const auto block = plan_.blocks.find(*block_);
  if (block == plan_.blocks.end()) {
    return mismatch(event, "the resolved margin-footnote block is unavailable");
  }
  for (const std::uint64_t reference : block->second) {
    const auto planned = plan_.notes.find(reference);
    if (planned == plan_.notes.end()) {
      return mismatch(event, "the resolved margin-footnote plan no longer matches its Markdown "
                             "source");
    }
    const PlannedMarginNote &note = planned->second;
    // Numbers start at 1, so 0 would wrap in the index below, and with two messages a number 3
    // would read past the end.
    if (note.number == 0 || note.number > messages_.size()) {
      return mismatch(event, "the localized margin-footnote marker is unavailable");
    }
    const auto body = bodies_.find(note.label);
    if (body == bodies_.end()) {
      return mismatch(event, "the resolved margin-footnote definition is unavailable");
    }
    write_margin_footnote_toggle(out, note.ordinal, messages_[note.number - 1]);
    write_margin_footnote_note(out, note.number, note.ordinal, body->second);
  }
  out += "</div>";
  // Without the reset, the end of the next unplanned paragraph would write these notes again.
  block_.reset();
  return {};
}

std::expected<std::string, MarkdownError>
render_margin_footnote_blocks(std::string_view text, const MarkdownRenderSettings &settings,
                              const PassInputs &inputs, const MarginFootnotePlan &plan,
                              std::span<const std::string> messages) {
  auto events = run_margin_footnote_passes(text, settings, inputs);
  if (!events) {
    return std::unexpected(std::move(events).error());
  }
  // The bodies are collected up front because a definition usually stands after the paragraph that
  // needs it.
  MarginFootnoteWriter writer(plan, messages, collect_margin_footnote_bodies(*events));
  std::string out;
  out.reserve(text.size() * 2);
  for (const Event &event : *events) {
    if (writer.drops(event)) {
      continue;
    }
    if (auto written = writer.write(event, out); !written) {
      return std::unexpected(std::move(written).error());
    }
  }
  return out;
}

} // namespace zarvo::markdown
