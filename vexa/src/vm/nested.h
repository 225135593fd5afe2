// Runs of another template from inside a run.
#pragma once

#include "vexa/src/vm/state.h"

#include <expected>
#include <string>
#include <string_view>

namespace vexa {

/// Runs the template `name` resolves to, by itself (not through its extends
/// chain), on a new state that shares the including state's context and
/// sees its variables, with the including run's resolved autoescape, writing
/// to `buffer`. A missing template is TemplateNotFound with the name.
std::expected<void, Error> include_template(const RenderRun &run, std::string_view name,
                                            const VmState &state, std::string &buffer);

} // namespace vexa
