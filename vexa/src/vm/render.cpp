/*
 * Renders a template or a single component to a string. Both entry points look up their target,
 * build a RenderRun and a VmState, let run_vm append to a local buffer and pass that through
 * checked_utf8_output. An error on the way is returned instead, and the partial text is dropped.
 */
#include "vexa/include/vm/render.h"

#include "vexa/include/registry/lookup.h"
#include "vexa/include/value/map.h"
#include "vexa/src/vm/components.h"
#include "vexa/src/vm/interpreter.h"

#include <bit>

namespace vexa {

std::expected<std::string, Error> render_template(const Vexa &registry, std::string_view name,
                                                  const Context &context) {
  const Template *tpl = get_template(registry, name);
  if (tpl == nullptr)
    return std::unexpected(Error{errors::TemplateNotFound{std::string(name)}, nullptr});
  const Template *base = tpl;
  // With inheritance the chunk that runs is the one at the front of the chain, while the run still
  // names the requested template, whose blocks and autoescape setting apply.
  if (!tpl->extends_chain.empty()) {
    base = get_template(registry, tpl->extends_chain.front());
    if (base == nullptr)
      return std::unexpected(Error{errors::TemplateNotFound{tpl->extends_chain.front()}, nullptr});
  }
  const RenderRun run{&registry, tpl, 0, AutoescapeMode::FromTemplate};
  VmState state = make_vm_state(registry, base->chunk, context, tpl->autoescape);
  state.global_context = &registry.global_context;
  std::string output;
  // Reserves twice the hint, rounded up to a power of two: a hint of 300 gives 600 and then 1024.
  output.reserve(std::bit_ceil(std::max<std::uint64_t>(tpl->size_hint * 2, 1)));
  if (auto result = run_vm(run, state, output); !result)
    return std::unexpected(std::move(result).error());
  return checked_utf8_output(std::move(output));
}

std::expected<std::string, Error> render_component(const Vexa &registry, std::string_view name,
                                                   const Context &arguments, const Context &context,
                                                   std::string_view body) {
  const auto [owner, component] = find_engine_component(registry, name);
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
  // The body is passed as a Safe string, marking it as already rendered text.
  auto bound = bind_component_arguments(component->definition, passed, root,
                                        Value::from_string(body, StringKind::Safe));
  if (!bound)
    return std::unexpected(make_msg_error(std::move(bound).error()));

  const RenderRun run{&registry, owner, 0, AutoescapeMode::On};
  // The component runs on its bound arguments, not on the given context, and with escaping on.
  VmState state = make_vm_state(registry, component->chunk, *bound, true);
  // Only a pointer is stored, so root must stay alive until run_vm returns.
  state.caller = &root;
  std::string buffer;
  if (auto result = run_vm(run, state, buffer); !result)
    return std::unexpected(std::move(result).error());
  return checked_utf8_output(std::move(buffer));
}

} // namespace vexa
