// Components at run time: binding a call's arguments to the declared
// parameters, finding a component by name, and running the body in a run
// of its own.
#pragma once

#include "vexa/src/vm/state.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

class Map;

/// The variables of one component run, by name.
using BoundArguments = Context;

/// Matches a call's arguments (string keys only) and optional body against
/// the definition: undeclared names fail together unless a rest parameter
/// collects them; each parameter in name order takes the passed value, an
/// implicit one the caller's variable, else its default, checked against its
/// type; the body is bound as `body`. A failure is the message text.
std::expected<BoundArguments, std::string>
bind_component_arguments(const ComponentDefinition &definition, const Map &arguments,
                         const VmState &caller, std::optional<Value> body);

/// Runs the component's body on a new state whose context is the bound
/// arguments, one component level deeper than `run`, appending to `sink`.
/// More than 20 levels fail with "Maximum render recursion depth for
/// components exceeded.".
std::expected<void, Error> run_component_chunk(const RenderRun &run,
                                               const TemplateComponent &component,
                                               BoundArguments arguments, const VmState &caller,
                                               std::string &sink);

/// The same into a buffer of its own, whose text must be valid UTF-8.
std::expected<std::string, Error> call_component(const RenderRun &run,
                                                 const TemplateComponent &component,
                                                 BoundArguments arguments, const VmState &caller);

/// An engine-wide component and the template that defines it; both null
/// when no template defines the name.
struct EngineComponent {
  const Template *owner = nullptr;
  const TemplateComponent *component = nullptr;
};

EngineComponent find_engine_component(const Vexa &registry, std::string_view name);

/// The definition and chunk of a component as a run sees it: engine-wide
/// first, then the run template's own; null when neither knows the name.
const TemplateComponent *find_component(const RenderRun &run, std::string_view name);

} // namespace vexa
