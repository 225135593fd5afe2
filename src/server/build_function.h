// How the server runs a build: build::build_site in the program, a stand-in
// in tests.
#pragma once

#include "src/build/build_flags.h"
#include "src/build/build_outcome.h"
#include "src/diagnostics/diagnostic.h"

#include <expected>
#include <filesystem>
#include <functional>

namespace zarvo::server {

using BuildFunction = std::function<std::expected<build::BuildOutcome, diagnostics::ErrorReport>(
    const std::filesystem::path &root, const build::BuildFlags &flags,
    const build::RendererState *previous)>;

} // namespace zarvo::server
