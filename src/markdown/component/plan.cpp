/*
 * Turns a Markdown text and its plain parse into a component plan in one pass over the lines.
 * Placement is checked first; then an opening line outside code and raw HTML gets a
 * ComponentReader, which reads the header, finds the closing line, checks the body and hands back
 * one component, and the scan goes on past its end. The first failure ends the planning. Offsets
 * are bytes in the full text, except those of a body's own parse, which count from the body's
 * start.
 */
#include "src/markdown/component/plan.h"

#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"
#include "src/markdown/component/detail/arguments.h"
#include "src/markdown/component/detail/placement.h"
#include "src/markdown/directive/line.h"
#include "src/markdown/directive/raw_html_ranges.h"
#include "src/markdown/directive/text_lines.h"
#include "src/markdown/renderer_request/scan.h"

#include <algorithm>

namespace zarvo::markdown {
namespace {

constexpr std::string_view kNoClosingFence =
    "Markdown block component directive has no closing fence";

std::unexpected<MarkdownError> failure(SourceRange span, std::string_view message) {
  return std::unexpected(MarkdownError(ComponentFailed{span, std::string(message)}));
}

std::string_view content_of(std::string_view text, const TextLine &line) {
  return without_carriage_return(text.substr(line.start, line.end - line.start));
}

// The first white space character of `header`, as (offset, length).
std::optional<std::pair<std::size_t, std::size_t>> first_white_space(std::string_view header) {
  for (std::size_t pos = 0; pos < header.size();) {
    // Decoding characters rather than bytes lets white space of several bytes end the name; the
    // length tells read_header how much to skip.
    const utf8::Decoded c = utf8::decode(header, pos);
    if (utf8::is_white_space(c.scalar)) {
      return std::pair{pos, c.length};
    }
    pos += c.length;
  }
  return std::nullopt;
}

// Plans the component whose opening line is `opening`, with `colons`
// leading colons.
class ComponentReader {
public:
  // Keeps a view of the text, so the text must outlive the reader. One reader serves one read(),
  // which moves the result out.
  ComponentReader(std::string_view text, const TextLine &opening, std::size_t colons)
      : text_(text), opening_(opening), colons_(colons) {}

  std::expected<PlannedComponent, MarkdownError> read();

private:
  std::expected<void, MarkdownError> read_header();
  // The closing line, or the failure of a missing fence or a nested opening.
  std::expected<TextLine, MarkdownError> find_closing_line() const;
  // `body_events` are the body's own plain parse.
  std::expected<void, MarkdownError> check_body(const EventList &body_events) const;
  bool body_defines_footnotes() const;
  // Meaningful only once read() has set component_.body, so check_body has to come after the
  // search for the closing line.
  std::string_view body_text() const {
    return text_.substr(component_.body.start, component_.body.end - component_.body.start);
  }

  std::string_view text_;
  TextLine opening_;
  std::size_t colons_;
  PlannedComponent component_;
};

std::expected<PlannedComponent, MarkdownError> ComponentReader::read() {
  component_.start = opening_.start;
  // The header comes first, so a bad name or argument is reported even when the closing fence is
  // missing too.
  if (auto header = read_header(); !header) {
    return std::unexpected(std::move(header).error());
  }
  const SourceRange opening_span{opening_.start, opening_.end};
  if (!opening_.has_line_feed() || opening_.next == text_.size()) {
    return failure(opening_span, kNoClosingFence);
  }
  const auto closing = find_closing_line();
  if (!closing) {
    return std::unexpected(closing.error());
  }
  // The line feed before the closing line belongs to the closing part, not to the body. In
  // ":::component[x]\nb\n:::\n" the body starts at 16 and the closing line at 18, which gives {16,
  // 17}. With no line between the fences both are 16, and subtracting would put the end before the
  // start.
  const std::size_t body_end = closing->start > opening_.next ? closing->start - 1 : closing->start;
  component_.body = {opening_.next, body_end};
  component_.end = closing->next;
  // The body read on its own serves both its request check and its
  // heading flag.
  const EventList body_events = parse_plain_markdown(body_text());
  if (auto body = check_body(body_events); !body) {
    return std::unexpected(std::move(body).error());
  }
  component_.body_has_heading = std::ranges::any_of(
      body_events, [](const commonmark::Event &e) { return e.is_start(commonmark::Tag::heading); });
  return std::move(component_);
}

std::expected<void, MarkdownError> ComponentReader::read_header() {
  const std::string_view line = content_of(text_, opening_);
  // "component[" takes 10 bytes after the colons, and the last byte of the line is taken to be
  // "]". For ":::component[note]" from is 13 and the size 18, so the header is the 4 bytes "note".
  const std::size_t from = colons_ + 10;
  const std::string_view header = line.substr(from, line.size() - 1 - from);
  component_.header = {opening_.start + from, opening_.start + line.size() - 1};
  std::string_view arguments;
  component_.name = std::string(header);
  if (const auto space = first_white_space(header)) {
    component_.name = std::string(header.substr(0, space->first));
    arguments = utf8::trim_white_space(header.substr(space->first + space->second));
  }
  // An empty name comes from "[]" and also from a header that begins with white space. Dots pass,
  // as in "docs.card"; slashes and backslashes do not.
  if (component_.name.empty() || component_.name.find_first_of("/\\") != std::string::npos) {
    return failure(component_.header, "component name must be a Vexa component name");
  }
  auto read = component::detail::read_component_arguments(arguments, component_.header);
  if (!read) {
    return std::unexpected(std::move(read).error());
  }
  component_.arguments = std::move(*read);
  return {};
}

std::expected<TextLine, MarkdownError> ComponentReader::find_closing_line() const {
  FenceState fences;
  for (std::size_t pos = opening_.next; pos < text_.size();) {
    const TextLine line = line_at(text_, pos);
    const std::string_view content = content_of(text_, line);
    pos = line.next;
    // Must precede both tests below, so that a colon run or an opening line shown in a code block
    // neither closes the component nor counts as nested.
    if (fences.inside(content) || fences.opens(content)) {
      continue;
    }
    // The length of the opening run matters: under "::::component[x]" a ":::" line stays body.
    if (is_closing_colon_fence(content, colons_)) {
      return line;
    } else if (classify_directive_line(content).kind == DirectiveKind::component) {
      return failure({line.start, line.end}, "Markdown block component directives cannot nest");
    }
  }
  return failure({opening_.start, opening_.end}, kNoClosingFence);
}

bool ComponentReader::body_defines_footnotes() const {
  const std::string_view body = body_text();
  FenceState fences;
  for (std::size_t pos = 0; pos < body.size();) {
    const TextLine line = line_at(body, pos);
    const std::string_view content = content_of(body, line);
    pos = line.next;
    if (fences.inside(content) || fences.opens(content) || is_indented_code_line(content)) {
      continue;
    }
    const std::string_view rest = utf8::trim_white_space(content);
    // The line has to start with "[^", so a mere reference such as "text[^1]" does not count as a
    // definition.
    if (rest.starts_with("[^") && rest.find("]:") != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

std::expected<void, MarkdownError> ComponentReader::check_body(const EventList &body_events) const {
  const SourceRange span = component_.body;
  const std::string_view body = body_text();
  if (utf8::trim_white_space(body).empty()) {
    return failure(span, "Markdown block components require an authored Markdown body");
  }
  if (body_defines_footnotes()) {
    return failure(span, "a Markdown block component body cannot define footnotes");
  }
  // These ranges come from the body's own parse, so they count from the body's start, as the
  // scanned text does. A failing scan is refused like a found request.
  const auto requests = scan_renderer_requests(body, collect_raw_html_ranges(body_events));
  if (!requests || !requests->empty()) {
    return failure(span, "Markdown block component bodies cannot contain renderer requests");
  }
  return {};
}

// Blanks the opening and closing parts of every component in a copy.
std::string blanked_text(std::string_view text, const std::vector<PlannedComponent> &components) {
  std::string out(text);
  const auto blank = [&out](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (out[i] != '\r' && out[i] != '\n') {
        // Works byte by byte, so a header character of several bytes becomes as many spaces and
        // later offsets do not shift.
        out[i] = ' ';
      }
    }
  };
  for (const PlannedComponent &c : components) {
    blank(c.start, c.body.start);
    blank(c.body.end, c.end);
  }
  return out;
}

} // namespace

std::expected<std::optional<ComponentPlan>, MarkdownError>
plan_markdown_components(std::string_view text, const EventList &plain_events) {
  if (text.find(":::") == std::string_view::npos) {
    return std::nullopt;
  }
  if (auto placed = component::detail::check_directive_placement(text, plain_events); !placed) {
    return std::unexpected(std::move(placed).error());
  }
  const std::vector<SourceRange> raw_html = collect_raw_html_ranges(plain_events);
  std::vector<PlannedComponent> components;
  FenceState fences;
  for (std::size_t pos = 0; pos < text.size();) {
    const TextLine line = line_at(text, pos);
    const std::string_view content = content_of(text, line);
    pos = line.next;
    // Raw HTML is asked before opens(), so a fence marker inside an HTML block cannot start a
    // fence that would hide later components.
    if (fences.inside(content) || is_inside_raw_html(raw_html, line.start) ||
        fences.opens(content) || is_indented_code_line(content)) {
      continue;
    }
    const DirectiveClassification c = classify_directive_line(content);
    if (c.kind != DirectiveKind::component) {
      continue;
    }
    auto component = ComponentReader(text, line, c.colons).read();
    if (!component) {
      return std::unexpected(std::move(component).error());
    }
    // Skips the body and closing line, which the reader has already checked with a FenceState of
    // its own; components thus never overlap.
    pos = component->end;
    components.push_back(std::move(*component));
  }
  if (components.empty()) {
    return std::nullopt;
  }
  // Has to run before the components are moved into the plan.
  std::string blanked = blanked_text(text, components);
  return ComponentPlan{std::move(blanked), std::move(components)};
}

} // namespace zarvo::markdown
