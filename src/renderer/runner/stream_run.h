// The stream protocol: the input on the program's standard input, the
// result on its standard output, its standard error kept for the failure.
#pragma once

#include "src/renderer/cache/cache_key.h"
#include "src/renderer/output.h"
#include "src/renderer/runner/failure.h"

#include <expected>
#include <string_view>

namespace zarvo::renderer::runner::detail {

// Starts a stream program with `input_bytes` on its standard input and
// checks its standard output.
std::expected<RendererOutput, RendererFailure> run_stream_program(const RunIdentity &run,
                                                                  std::string_view input_bytes);

} // namespace zarvo::renderer::runner::detail
