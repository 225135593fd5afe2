// The workspace protocol: the input staged below input/, the program run in
// work/ with its placeholders replaced by these paths, and the one file it
// must leave in output/ taken as the result.
#pragma once

#include "src/renderer/cache/cache_key.h"
#include "src/renderer/output.h"
#include "src/renderer/runner/context.h"
#include "src/renderer/runner/failure.h"

#include <expected>

namespace zarvo::renderer::runner::detail {

// Runs a workspace program in the profile's slot of the session and checks
// its primary output file.
std::expected<RendererOutput, RendererFailure>
run_workspace_program(const RunIdentity &run, const RendererRunInput &input,
                      const RendererContext &context);

} // namespace zarvo::renderer::runner::detail
