/*
 * Looks up template components, binds a call's arguments to the declared parameters and runs
 * component bodies in a nested run. Lookup goes from the registry's component table to the owning
 * template, with the running template's own table as fallback. Binding turns an argument map into
 * a context or a message text, and reads the caller's state for implicit parameters. Running takes
 * such a context, checks the depth first, and then builds a state that points back to the caller.
 */
#include "vexa/src/vm/components.h"

#include "vexa/include/value/map.h"
#include "vexa/src/vm/interpreter.h"
#include "vexa/src/vm/variables.h"

namespace vexa {

// Running components in a run of their own.
namespace {

// The pointer leads into the template's own map, so it must not outlive that template or its map
// entry.
const TemplateComponent *component_of(const Template &tpl, std::string_view name) {
  const auto found = tpl.components.find(std::string(name));
  return found == tpl.components.end() ? nullptr : &found->second;
}

} // namespace

EngineComponent find_engine_component(const Vexa &registry, std::string_view name) {
  const auto found = registry.components.find(name);
  if (found == registry.components.end())
    return {};
  // The registry stores just a template name for each component, so a second lookup is needed. If
  // that template lacks the component, the owner is set but the component is null, so test
  // `component`, as find_component does.
  const auto owner = registry.templates.find(found->second.template_name);
  if (owner == registry.templates.end())
    return {};
  return {&owner->second, component_of(owner->second, name)};
}

const TemplateComponent *find_component(const RenderRun &run, std::string_view name) {
  if (const TemplateComponent *component = find_engine_component(*run.registry, name).component)
    return component;
  return component_of(*run.tpl, name);
}

std::expected<void, Error> run_component_chunk(const RenderRun &run,
                                               const TemplateComponent &component,
                                               BoundArguments arguments, const VmState &caller,
                                               std::string &sink) {
  // Checked before any state is built. A call from a run at depth 19 gets level 20 and still runs;
  // a call from depth 20 would be level 21 and fails.
  const std::uint64_t depth = run.component_depth + 1;
  if (depth > max_component_depth)
    return std::unexpected(
        make_msg_error("Maximum render recursion depth for components exceeded."));
  // Template and escape mode come from the calling run, not from the template that defines the
  // component. A component from an `.html` file called by a `.txt` page is therefore not escaped.
  const RenderRun nested{run.registry, run.tpl, depth, run.autoescape_mode};
  VmState state = make_vm_state(*run.registry, component.chunk, arguments, run.autoescape());
  // A plain pointer: the caller's state must live until run_vm returns, which holds because this
  // call waits for it.
  state.caller = &caller;
  state.include_depth = caller.include_depth;
  return run_vm(nested, state, sink);
}

std::expected<std::string, Error> call_component(const RenderRun &run,
                                                 const TemplateComponent &component,
                                                 BoundArguments arguments, const VmState &caller) {
  std::string buffer;
  buffer.reserve(1024);
  // The run writes to a private buffer, so the partial text of a failed run is dropped here and
  // never reaches the caller.
  if (auto result = run_component_chunk(run, component, std::move(arguments), caller, buffer);
      !result)
    return std::unexpected(std::move(result).error());
  return checked_utf8_output(std::move(buffer));
}

// Binding a component call's arguments to the declared parameters.
namespace {

std::string quoted_list(const std::vector<std::string_view> &names) {
  std::string out;
  for (std::string_view name : names) {
    // An empty `out` marks the first name, since each name adds at least its two backticks. An
    // empty list gives an empty string.
    if (!out.empty())
      out += ", ";
    out += "`" + std::string(name) + "`";
  }
  return out;
}

std::string unknown_arguments(const ComponentDefinition &definition,
                              const std::vector<std::string_view> &undeclared) {
  std::string message = "Unknown argument(s) " + quoted_list(undeclared) + " in component call.";
  // A component without declared parameters has nothing to suggest, so its message ends after the
  // first sentence.
  if (!definition.parameters.empty()) {
    std::vector<std::string_view> possible;
    for (const auto &[name, parameter] : definition.parameters)
      possible.push_back(name);
    message += " Possible argument(s) are: " + quoted_list(possible);
  }
  return message;
}

std::string type_suffix(const ComponentParameter &parameter) {
  if (!parameter.type)
    return "";
  return " (type: `" + std::string(parameter_type_name(*parameter.type)) + "`)";
}

// The value one parameter is bound to, or the message of its failure.
std::expected<Value, std::string> bind_parameter(const std::string &name,
                                                 const ComponentParameter &parameter,
                                                 const Map &arguments, const VmState &caller) {
  // Whatever was passed counts as found, even none, and stops both the implicit lookup and the
  // default. An inherited value counts unless it is undefined.
  std::optional<Value> found;
  if (const Value *passed = arguments.find(name))
    found = *passed;
  else if (parameter.implicit)
    if (Value inherited = lookup_variable_in_parents(caller, name);
        !inherited.is(ValueKind::Undefined))
      found = std::move(inherited);
  if (found) {
    // Passed and inherited values go through the same check. An inherited none for an `integer`
    // parameter therefore fails here instead of falling back to the default.
    if (parameter.type && !parameter_type_accepts_kind(*parameter.type, found->kind()))
      return std::unexpected("Component argument `" + name + "` (type: `" +
                             std::string(kind_name(*found)) + "`) does not match expected type: `" +
                             std::string(parameter_type_name(*parameter.type)) + "`");
    return std::move(*found);
  }
  if (parameter.default_value)
    return *parameter.default_value;
  if (parameter.implicit)
    return std::unexpected("Implicit argument `" + name + "`" + type_suffix(parameter) +
                           " not found in context or passed directly.");
  return std::unexpected("Argument `" + name + "`" + type_suffix(parameter) + " missing.");
}

} // namespace

std::expected<BoundArguments, std::string>
bind_component_arguments(const ComponentDefinition &definition, const Map &arguments,
                         const VmState &caller, std::optional<Value> body) {
  // Undeclared names are listed in key order, so messages never vary.
  std::vector<std::string_view> undeclared;
  Map rest;
  for (const MapEntry &entry : arguments.entries()) {
    // Keys that are not strings are skipped: they are neither bound, collected nor reported.
    if (!entry.key.is_string() || definition.parameters.contains(std::string(entry.key.text())))
      continue;
    if (definition.rest_parameter)
      rest.insert(entry.key, entry.value);
    else
      undeclared.push_back(entry.key.text());
  }
  // Unknown names are reported before any parameter is bound, so they win over a missing argument.
  // Calling `heading` with just `titel="x"` complains about `titel`, not about the absent `title`.
  if (!undeclared.empty())
    return std::unexpected(unknown_arguments(definition, undeclared));
  BoundArguments bound;
  for (const auto &[name, parameter] : definition.parameters) {
    auto value = bind_parameter(name, parameter, arguments, caller);
    if (!value)
      return std::unexpected(std::move(value).error());
    bound.emplace(name, std::move(*value));
  }
  // Bound even when nothing was collected, so the component then sees an empty map rather than an
  // undefined name.
  if (definition.rest_parameter)
    bound.insert_or_assign(*definition.rest_parameter, Value::from_map(std::move(rest)));
  // Comes last, so a call's body replaces a parameter or rest map of the name `body`. Without a
  // body nothing is added, and `body is defined` can tell the difference.
  if (body)
    bound.insert_or_assign("body", std::move(*body));
  return bound;
}

} // namespace vexa
