#include "src/template/markdown/component_paths.h"

#include "src/markdown/margin_footnotes/render.h"

#include "lib/commonmark/html.h"

namespace zarvo::templates {
namespace {

using markdown::ComponentFailed;
using markdown::EventList;
using markdown::MarginFootnotePlan;
using markdown::MarginFootnotes;
using markdown::MarginFootnoteWriter;
using markdown::MarkdownError;
using markdown::PlannedComponent;
using markdown::SourceRange;

using commonmark::Event;

enum class Placement { outside, inside, crossing };

// An event lies inside a body when it starts in it and ends at most one
// byte past it (the line feed that closes its last line).
Placement place(const Event &event, SourceRange body) {
  if (event.range.start >= body.start && event.range.end <= body.end + 1) {
    return Placement::inside;
  }
  if (event.range.end <= body.start || event.range.start >= body.end) {
    return Placement::outside;
  }
  return Placement::crossing;
}

std::unexpected<SpliceFailure> component_failed(const PlannedComponent &component,
                                                std::string message) {
  return std::unexpected(
      SpliceFailure(MarkdownError(ComponentFailed{component.header, std::move(message)})));
}

struct SplitEvents {
  EventList before;
  EventList body;
  EventList after;
};

std::expected<SplitEvents, SpliceFailure> split_at_body(EventList events,
                                                        const PlannedComponent &component) {
  SplitEvents split;
  for (Event &event : events) {
    switch (place(event, component.body)) {
    case Placement::inside:
      if (!split.after.empty()) {
        return component_failed(component, "component body is not one contiguous Markdown range");
      }
      split.body.push_back(std::move(event));
      break;
    case Placement::outside:
      (split.body.empty() ? split.before : split.after).push_back(std::move(event));
      break;
    case Placement::crossing:
      return component_failed(component, "a Markdown event crosses a component body boundary");
    }
  }
  if (split.body.empty()) {
    return component_failed(component, "component body has no rendered Markdown content");
  }
  return split;
}

ComponentSpliceState splice_state(const ComponentContent &content) {
  return {content.plan->components, {}, {}, content.engine, content.context, 0, false};
}

// Moves the splice state to where `event` belongs: into the body of the
// next component, or past it. An event after a body completes that
// component first and is then weighed against the component after it,
// since two components may follow each other with no event between them:
// the first event of the second body must open that body, not land in the
// output ahead of its component.
std::expected<void, SpliceFailure> enter_or_leave_body(ComponentSpliceState &state,
                                                       const Event &event) {
  while (state.next < state.components.size()) {
    switch (place(event, state.components[state.next].body)) {
    case Placement::inside:
      state.in_body = true;
      return {};
    case Placement::crossing:
      return std::unexpected(SpliceFailure(MarkdownError(MarginFootnotes{
          event.range, "a Markdown event crosses the planned component body boundary"})));
    case Placement::outside:
      if (!state.in_body) {
        return {};
      }
      if (auto rendered = render_next_planned_component(state); !rendered) {
        return rendered;
      }
      break;
    }
  }
  return {};
}

// One event of a margin-footnote content, written where the splice state
// says: into the pending body of the next component, or into the output
// once the body before it is complete.
std::expected<void, SpliceFailure> write_spliced(ComponentSpliceState &state,
                                                 MarginFootnoteWriter &writer, const Event &event) {
  if (auto placed = enter_or_leave_body(state, event); !placed) {
    return placed;
  }
  auto written = writer.write(event, state.in_body ? state.pending_body : state.output);
  if (!written) {
    return std::unexpected(SpliceFailure(std::move(written).error()));
  }
  return {};
}

} // namespace

std::expected<std::string, SpliceFailure> render_plain_components(const ComponentContent &content) {
  auto events = markdown::run_markdown_passes(content.text, *content.settings, content.passes);
  if (!events) {
    return std::unexpected(SpliceFailure(std::move(events).error()));
  }
  EventList current = std::move(*events);
  ComponentSpliceState state = splice_state(content);
  for (const PlannedComponent &component : content.plan->components) {
    auto split = split_at_body(std::move(current), component);
    if (!split) {
      return std::unexpected(std::move(split).error());
    }
    commonmark::write_html(state.pending_body, split->body);
    if (auto rendered = render_next_planned_component(state); !rendered) {
      return std::unexpected(std::move(rendered).error());
    }
    current = std::move(split->before);
    current.push_back(markdown::raw_html_block(std::exchange(state.output, {}), component.body));
    current.insert(current.end(), std::make_move_iterator(split->after.begin()),
                   std::make_move_iterator(split->after.end()));
  }
  std::string html;
  commonmark::write_html(html, current);
  return html;
}

std::expected<std::string, SpliceFailure>
render_margin_components(const ComponentContent &content, const MarginFootnotePlan &plan,
                         std::span<const std::string> messages) {
  auto events =
      markdown::run_margin_footnote_passes(content.text, *content.settings, content.passes);
  if (!events) {
    return std::unexpected(SpliceFailure(std::move(events).error()));
  }
  MarginFootnoteWriter writer(plan, messages, markdown::collect_margin_footnote_bodies(*events));
  ComponentSpliceState state = splice_state(content);
  state.output.reserve(content.text.size() * 2);
  for (const Event &event : *events) {
    if (writer.drops(event)) {
      continue;
    }
    if (auto written = write_spliced(state, writer, event); !written) {
      return std::unexpected(std::move(written).error());
    }
  }
  if (state.in_body) {
    if (auto rendered = render_next_planned_component(state); !rendered) {
      return std::unexpected(std::move(rendered).error());
    }
  }
  if (state.next < state.components.size()) {
    return std::unexpected(SpliceFailure(MarkdownError(
        MarginFootnotes{state.components[state.next].body,
                        "the planned component body has no rendered Markdown events"})));
  }
  return std::move(state.output);
}

} // namespace zarvo::templates
