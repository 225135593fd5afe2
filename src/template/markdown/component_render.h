// Markdown block components at render time: a component's body is rendered
// as ordinary Markdown with the rest of its content, then handed as finished
// HTML to the component's template, which must output it once and
// unchanged. The splice state collects the content's HTML around the bodies
// and renders each component when its body is complete.
#pragma once

#include "src/markdown/component/plan.h"
#include "src/markdown/error.h"
#include "vexa/include/errors/error.h"
#include "vexa/include/value/context.h"

#include <cstddef>
#include <expected>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vexa {
struct Vexa;
}

namespace zarvo::templates {

// Why a component did not render: the engine's own error, or a rule of
// Markdown components.
using ComponentRenderError = std::variant<vexa::Error, std::string>;

// What Markdown components may call and where they render.
struct ComponentEngine {
  const vexa::Vexa *engine = nullptr;
  // Every root component and every declared public kit component.
  const std::set<std::string, std::less<>> *callable = nullptr;
};

// Renders `component` with its arguments as keywords and `body_html` as its
// body against the task's render context; the component's HTML with the
// body in place of its markers.
std::expected<std::string, ComponentRenderError>
render_markdown_component(const ComponentEngine &engine,
                          const markdown::PlannedComponent &component, std::string_view body_html,
                          const vexa::Context &context);

// A component that failed, with its planned record for the diagnostic.
struct ComponentFailure {
  markdown::PlannedComponent component;
  ComponentRenderError error;
};

// The HTML of one content being written around its components' bodies.
struct ComponentSpliceState {
  std::span<const markdown::PlannedComponent> components;
  std::string output;
  std::string pending_body;
  ComponentEngine engine;
  const vexa::Context *context = nullptr;
  std::size_t next = 0;
  bool in_body = false;
};

using SpliceFailure = std::variant<markdown::MarkdownError, ComponentFailure>;

// Renders the next planned component with the pending body and appends its
// HTML to the output. A body beyond the plan is a MarginFootnotes error; a
// failed component leaves the state as it was.
std::expected<void, SpliceFailure> render_next_planned_component(ComponentSpliceState &state);

} // namespace zarvo::templates
