/*
 * Turns one planned component call and its finished body HTML into the component's HTML. The call
 * is checked first: it must be callable and defined, must meet the body-hiding rule and must leave
 * reserved names alone. Then the engine renders it with the body set between two markers, and the
 * markers are used to confirm that the body came through once and unchanged before they are
 * removed. The splice step works on top of this: it takes the pending body, renders the next
 * component of the plan and moves the state on after success.
 */
#include "src/template/markdown/component_render.h"

#include "src/template/body_markers.h"
#include "vexa/include/registry/lookup.h"
#include "vexa/include/value/ser.h"
#include "vexa/include/vm/render.h"

namespace zarvo::templates {
namespace {

using markdown::ComponentArguments;
using markdown::MarkdownError;
using markdown::PlannedComponent;

// Names the string alternative outright, which keeps a broken rule apart from an engine error;
// callers build different diagnostics from the two.
std::unexpected<ComponentRenderError> refuse(std::string message) {
  return std::unexpected(ComponentRenderError(std::in_place_type<std::string>, std::move(message)));
}

// The definition of `name` as the engine keeps it, or null.
const vexa::ComponentDefinition *find_definition(const vexa::Vexa &engine, std::string_view name) {
  // Two lookups are needed: the engine's registry gives the template that holds the component, and
  // that template holds the definition.
  const auto source = engine.components.find(name);
  if (source == engine.components.end()) {
    return nullptr;
  }
  const vexa::Template *tpl = vexa::get_template(engine, source->second.template_name);
  if (tpl == nullptr) {
    return nullptr;
  }
  const auto component = tpl->components.find(std::string(name));
  return component == tpl->components.end() ? nullptr : &component->second.definition;
}

// The heading rule of "zarvo.body_may_hide": a component that may hide its
// body must say so, and then its body must hold no heading, whose anchor
// the table of contents would point at.
std::optional<std::string> body_hiding_refusal(const vexa::ComponentDefinition &definition,
                                               const PlannedComponent &component) {
  // A component without this key passes unchecked, even when its body has headings.
  const auto hide = definition.metadata.find("zarvo.body_may_hide");
  if (hide == definition.metadata.end()) {
    return std::nullopt;
  }
  // The key counts as a declaration only when it is the boolean true. With `false`, or with a
  // value of another kind, the component is refused whatever its body holds.
  if (!hide->second.is(vexa::ValueKind::Bool) || !hide->second.as_bool()) {
    return "component " + component.name + " " +
           "must declare zarvo.body_may_hide = true when it may hide its body";
  }
  if (component.body_has_heading) {
    return "component " + component.name +
           " may hide its body, which cannot contain Markdown "
           "headings";
  }
  return std::nullopt;
}

// The name "body" is reserved for all components, while other names are reserved only if the
// definition marks that parameter implicit. With an implicit `page` and an ordinary `kind`, an
// argument `kind` passes and an argument `page` is refused.
bool overrides_reserved(const vexa::ComponentDefinition &definition,
                        const ComponentArguments &arguments) {
  if (arguments.contains("body")) {
    return true;
  }
  for (const auto &[name, parameter] : definition.parameters) {
    if (parameter.implicit && arguments.contains(name)) {
      return true;
    }
  }
  return false;
}

// The arguments are a variant of plain types, so each one is converted by the overload for the
// type it holds.
vexa::Context keyword_arguments(const ComponentArguments &arguments) {
  vexa::Context keywords;
  for (const auto &[name, value] : arguments) {
    keywords.emplace(name, std::visit([](const auto &v) { return vexa::to_value(v); }, value));
  }
  return keywords;
}

} // namespace

// Availability is tested before existence, so a defined component outside the callable set is
// reported as unavailable, not as undefined. All refusals up to the render call happen before the
// component's template runs.
std::expected<std::string, ComponentRenderError>
render_markdown_component(const ComponentEngine &engine, const PlannedComponent &component,
                          std::string_view body_html, const vexa::Context &context) {
  if (engine.callable == nullptr || !engine.callable->contains(component.name)) {
    return refuse("component " + component.name +
                  " is not available to Markdown content; root Markdown can call root "
                  "components and manifest-declared public kit components");
  }
  const vexa::ComponentDefinition *definition = find_definition(*engine.engine, component.name);
  if (definition == nullptr) {
    return refuse("component " + component.name + " is not defined");
  }
  if (auto refusal = body_hiding_refusal(*definition, component)) {
    return refuse(std::move(*refusal));
  }
  if (overrides_reserved(*definition, component.arguments)) {
    return refuse("component arguments cannot override the body or an implicit component value");
  }
  // The markers are made from this body, so that they differ from comments the body already
  // contains.
  const ComponentBodyMarkers markers = format_component_body_markers(body_html);
  std::string body;
  body.reserve(markers.open.size() + body_html.size() + markers.close.size());
  body.append(markers.open).append(body_html).append(markers.close);
  auto output = vexa::render_component(*engine.engine, component.name,
                                       keyword_arguments(component.arguments), context, body);
  // The engine's error is passed on as it is, so the caller can still show it at its place in the
  // template.
  if (!output) {
    return std::unexpected(ComponentRenderError(std::move(output).error()));
  }
  // Fails when the body is missing, repeated or altered between the markers; on success the result
  // holds the body without them.
  auto split = split_component_body(*output, markers, body_html);
  if (!split) {
    return refuse(std::move(split).error());
  }
  return std::move(*split);
}

// The pending body is taken out at the start, so it is empty afterwards on failure as well as on
// success. The output, the position and `in_body` change only after the component has rendered.
std::expected<void, SpliceFailure> render_next_planned_component(ComponentSpliceState &state) {
  std::string body = std::exchange(state.pending_body, {});
  // Guards the index below: with three planned components, a fourth body arrives with `next` at 3
  // and gets an error instead of a read past the end.
  if (state.next >= state.components.size()) {
    return std::unexpected(SpliceFailure(MarkdownError(markdown::MarginFootnotes{
        {0, 0}, "the planned component body has no matching component call"})));
  }
  const PlannedComponent &component = state.components[state.next];
  auto html = render_markdown_component(state.engine, component, body, *state.context);
  if (!html) {
    return std::unexpected(SpliceFailure(ComponentFailure{component, std::move(html).error()}));
  }
  state.output += *html;
  ++state.next;
  state.in_body = false;
  return {};
}

} // namespace zarvo::templates
