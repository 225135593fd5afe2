// The two protocols' runs, and the pieces of a run that both share.
#pragma once

#include "src/config/renderer/profile.h"
#include "src/renderer/cache/cache_key.h"
#include "src/renderer/output.h"
#include "src/renderer/runner/context.h"
#include "src/renderer/runner/failure.h"

#include <expected>
#include <functional>
#include <string>
#include <string_view>

namespace zarvo::renderer::runner::detail {

std::unexpected<RendererFailure> failed(std::string message);

// The calling order around a program run: key, cache lookup (skipped when
// refreshing), the run, the output check, the cache write.
std::expected<RendererOutput, RendererFailure>
run_through_cache(std::string_view protocol, const RunIdentity &run, const RendererRunInput &input,
                  const RendererContext &context,
                  const std::function<std::expected<RendererOutput, RendererFailure>()> &produce);

// The bytes to store for a checked output: its text or its bytes.
std::string_view stored_bytes(const RendererOutput &output);

// Starts a stream program with `input_bytes` on its standard input and
// checks its standard output.
std::expected<RendererOutput, RendererFailure> run_stream_program(const RunIdentity &run,
                                                                  std::string_view input_bytes);

// Runs a workspace program in the profile's slot of the session and checks
// its primary output file.
std::expected<RendererOutput, RendererFailure>
run_workspace_program(const RunIdentity &run, const RendererRunInput &input,
                      const RendererContext &context);

} // namespace zarvo::renderer::runner::detail
