// The four component-call instructions.
#include "vexa/include/value/map.h"
#include "vexa/src/vm/components.h"
#include "vexa/src/vm/detail/machine.h"

namespace vexa::vm::detail {

Step exec_component(Machine &m, OpCode op) {
  const ChunkEntry &entry = m.entry();
  const std::string_view name = entry.instruction.name();
  // The arguments lie on top of the stack and the body, when the opcode has one, under them, so
  // this pop must come first. If take_map gives nothing, binding goes on with an empty map.
  const Map arguments = std::move(m.pop().value).take_map().value_or(Map());
  std::optional<Value> body;
  if (op == OpCode::CallComponentWithBody || op == OpCode::WriteComponentWithBody)
    body = m.pop().value;
  const TemplateComponent *component = find_component(m.run, name);
  if (component == nullptr)
    return m.fail_at("Unknown component `" + std::string(name) + "`", m.instruction_span());
  auto bound = bind_component_arguments(component->definition, arguments, m.state, std::move(body));
  if (!bound)
    return m.fail_at(std::move(bound).error(), m.instruction_span());

  // Starts out as success, so the branch that pushes the rendered text leaves it alone and the
  // check below returns it.
  std::expected<void, Error> result;
  if (op == OpCode::WriteComponent || op == OpCode::WriteComponentWithBody) {
    result = run_component_chunk(m.run, *component, std::move(*bound), m.state, m.target());
  } else if (auto text = call_component(m.run, *component, std::move(*bound), m.state)) {
    // Under autoescape the text is marked Safe so that write_value does not escape it a second
    // time.
    m.push(Value::from_string(*text, m.autoescape ? StringKind::Safe : StringKind::Normal));
  } else {
    result = std::unexpected(std::move(text).error());
  }
  if (result)
    return result;
  return std::unexpected(
      add_called_from(m.run, m.chunk().name, m.first_span(), std::move(result).error()));
}

} // namespace vexa::vm::detail
