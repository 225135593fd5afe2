#include "vexa/include/vm/render.h"

#include "vexa/include/registry/lookup.h"
#include "vexa/src/text/utf8.h"
#include "vexa/src/vm/interpreter.h"

#include <bit>

namespace vexa {

std::expected<std::string, Error> render_template(const Vexa &registry, std::string_view name,
                                                  const Context &context) {
  const Template *tpl = get_template(registry, name);
  if (tpl == nullptr)
    return std::unexpected(Error{errors::TemplateNotFound{std::string(name)}, nullptr});
  const Template *base = tpl;
  if (!tpl->extends_chain.empty()) {
    base = get_template(registry, tpl->extends_chain.front());
    if (base == nullptr)
      return std::unexpected(Error{errors::TemplateNotFound{tpl->extends_chain.front()}, nullptr});
  }
  const RenderRun run{&registry, tpl, 0, AutoescapeMode::FromTemplate};
  VmState state = make_vm_state(registry, base->chunk, context, tpl->autoescape);
  state.global_context = &registry.global_context;
  std::string output;
  output.reserve(std::bit_ceil(std::max<std::uint64_t>(tpl->size_hint * 2, 1)));
  if (auto result = run_vm(run, state, output); !result)
    return std::unexpected(std::move(result).error());
  if (text::find_utf8_failure(output))
    return std::unexpected(utf8_error_to_error(output));
  return output;
}

} // namespace vexa
