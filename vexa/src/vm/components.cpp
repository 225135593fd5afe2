// Running components: in a run of their own, by instruction or by name.
#include "vexa/src/vm/components.h"

#include "vexa/include/vm/render.h"

#include "vexa/include/value/map.h"
#include "vexa/src/text/utf8.h"
#include "vexa/src/vm/interpreter.h"

namespace vexa {
namespace {

const TemplateComponent *component_of(const Template &tpl, std::string_view name) {
  const auto found = tpl.components.find(std::string(name));
  return found == tpl.components.end() ? nullptr : &found->second;
}

std::expected<std::string, Error> checked_text(std::string bytes) {
  if (text::find_utf8_failure(bytes))
    return std::unexpected(utf8_error_to_error(bytes));
  return bytes;
}

} // namespace

const TemplateComponent *find_component(const RenderRun &run, std::string_view name) {
  const Vexa &registry = *run.registry;
  if (const auto found = registry.components.find(name); found != registry.components.end()) {
    const auto owner = registry.templates.find(found->second.template_name);
    if (owner != registry.templates.end())
      if (const TemplateComponent *component = component_of(owner->second, name))
        return component;
  }
  return component_of(*run.tpl, name);
}

std::expected<void, Error> run_component_chunk(const RenderRun &run,
                                               const TemplateComponent &component,
                                               BoundArguments arguments, const VmState &caller,
                                               std::string &sink) {
  const std::uint64_t depth = run.component_depth + 1;
  if (depth > max_component_depth)
    return std::unexpected(
        make_msg_error("Maximum render recursion depth for components exceeded."));
  const RenderRun nested{run.registry, run.tpl, depth, run.autoescape_mode};
  VmState state = make_vm_state(*run.registry, component.chunk, arguments, run.autoescape());
  state.caller = &caller;
  state.include_depth = caller.include_depth;
  return run_vm(nested, state, sink);
}

std::expected<std::string, Error> call_component(const RenderRun &run,
                                                 const TemplateComponent &component,
                                                 BoundArguments arguments, const VmState &caller) {
  std::string buffer;
  buffer.reserve(1024);
  if (auto result = run_component_chunk(run, component, std::move(arguments), caller, buffer);
      !result)
    return std::unexpected(std::move(result).error());
  return checked_text(std::move(buffer));
}

std::expected<std::string, Error> render_component(const Vexa &registry, std::string_view name,
                                                   const Context &arguments, const Context &context,
                                                   std::string_view body) {
  const auto source = registry.components.find(name);
  const auto owner = source == registry.components.end()
                         ? registry.templates.end()
                         : registry.templates.find(source->second.template_name);
  const TemplateComponent *component =
      owner == registry.templates.end() ? nullptr : component_of(owner->second, name);
  if (component == nullptr)
    return std::unexpected(Error{errors::ComponentNotFound{std::string(name)}, nullptr});

  // The root state is never run: it is where implicit arguments end their
  // search, in the given context and then the engine-wide variables.
  VmState root;
  root.context = &context;
  root.global_context = &registry.global_context;
  Map passed(arguments.size());
  for (const auto &[key, value] : arguments)
    passed.insert(MapKey::from_string(key), value);
  auto bound = bind_component_arguments(component->definition, passed, root,
                                        Value::from_string(body, StringKind::Safe));
  if (!bound)
    return std::unexpected(make_msg_error(std::move(bound).error()));

  const RenderRun run{&registry, &owner->second, 0, AutoescapeMode::On};
  VmState state = make_vm_state(registry, component->chunk, *bound, true);
  state.caller = &root;
  std::string buffer;
  if (auto result = run_vm(run, state, buffer); !result)
    return std::unexpected(std::move(result).error());
  return checked_text(std::move(buffer));
}

} // namespace vexa
