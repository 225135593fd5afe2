// Blocks, super() and includes: nested runs started by an instruction.
#include "vexa/src/vm/nested.h"

#include "vexa/src/text/utf8.h"
#include "vexa/src/vexa/lookup.h"
#include "vexa/src/vm/detail/machine.h"
#include "vexa/src/vm/interpreter.h"

namespace vexa {
namespace detail {
namespace {

// Templates whose blocks or includes lead back to themselves would nest
// without end; the cap turns that into an error.
std::optional<std::unexpected<Error>> check_nesting(const Machine &m, std::string_view what) {
  if (m.state.nesting < max_render_nesting)
    return std::nullopt;
  return m.fail_at("Maximum render recursion depth for " + std::string(what) + " exceeded.",
                   m.instruction_span());
}

} // namespace

Step exec_render_block(Machine &m) {
  const std::string_view name = m.entry().instruction.name();
  const auto &lineages = m.run.tpl->block_lineage;
  const auto found = lineages.find(std::string(name));
  if (found == lineages.end() || found->second.empty())
    return std::unexpected(make_msg_error("Block '" + std::string(name) +
                                          "' has no block lineage in template '" + m.run.tpl->name +
                                          "'. This usually means the template was not properly "
                                          "finalized."));
  if (auto refused = check_nesting(m, "blocks"))
    return *refused;
  VmState &state = m.state;
  const Chunk *saved_chunk = std::exchange(state.chunk, found->second.front().get());
  const auto saved_block = std::exchange(state.current_block, name);
  state.block_frames.push_back(BlockFrame{name, &found->second, 0});
  ++state.nesting;
  auto result = run_vm(m.run, state, m.output);
  --state.nesting;
  state.block_frames.pop_back();
  state.current_block = saved_block;
  state.chunk = saved_chunk;
  return result;
}

Step exec_super(Machine &m) {
  m.pop(); // super() takes no arguments
  VmState &state = m.state;
  std::size_t index = state.block_frames.size();
  while (state.current_block && index-- > 0 &&
         state.block_frames[index].name != *state.current_block) {
  }
  if (!state.current_block || index >= state.block_frames.size())
    return m.fail_at("super() called outside of a block", m.instruction_span());
  const std::size_t level = state.block_frames[index].level;
  const BlockLineage &lineage = *state.block_frames[index].lineage;
  if (level + 1 >= lineage.size())
    return m.fail_at("Tried to use super() in the top level block", m.instruction_span());
  if (auto refused = check_nesting(m, "blocks"))
    return *refused;
  // The parent's body renders into a buffer of its own, outside any capture.
  const Chunk *saved_chunk = std::exchange(state.chunk, lineage[level + 1].get());
  state.block_frames[index].level = level + 1;
  std::vector<std::string> saved_captures = std::exchange(state.capture_buffers, {});
  std::string buffer;
  buffer.reserve(128);
  ++state.nesting;
  auto result = run_vm_nested(m.run, state, buffer);
  --state.nesting;
  state.capture_buffers = std::move(saved_captures);
  state.chunk = saved_chunk;
  state.block_frames[index].level = level;
  if (!result)
    return result;
  if (text::find_utf8_failure(buffer))
    return std::unexpected(utf8_error_to_error(buffer));
  m.push(Value::from_string(buffer, StringKind::Safe));
  return {};
}

Step exec_include(Machine &m) {
  if (auto refused = check_nesting(m, "includes"))
    return *refused;
  const ChunkEntry &entry = m.entry();
  auto result = include_template(m.run, entry.instruction.name(), m.state, m.target());
  if (result)
    return result;
  return std::unexpected(
      add_called_from(m.run, m.chunk().name, m.first_span(), std::move(result).error()));
}

} // namespace detail

std::expected<void, Error> include_template(const RenderRun &run, std::string_view name,
                                            const VmState &state, std::string &buffer) {
  const Template *included = get_template(*run.registry, name);
  if (included == nullptr)
    return std::unexpected(Error{error_kinds::TemplateNotFound{std::string(name)}, nullptr});
  const bool autoescape = run.autoescape();
  const RenderRun nested{run.registry, included, run.component_depth,
                         autoescape ? AutoescapeMode::On : AutoescapeMode::Off};
  VmState nested_state = make_vm_state(*run.registry, included->chunk, *state.context, autoescape);
  nested_state.caller = &state;
  nested_state.include_parent = &state;
  nested_state.nesting = state.nesting + 1;
  return run_vm_nested(nested, nested_state, buffer);
}

} // namespace vexa
