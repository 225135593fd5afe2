// The build driver: the only way into a build. It runs the build's steps in
// order on the caller's thread, publishes the result and returns the
// outcome, or the first failure as the one report of the build. It prints
// nothing.
#pragma once

#include "src/build/build_flags.h"
#include "src/build/build_outcome.h"
#include "src/diagnostics/diagnostic.h"

#include <expected>
#include <filesystem>

namespace zarvo::build {

// Builds the site at `root`. `previous` is the renderer state of the last
// successful build of this process (the development server's rebuilds), or
// null for a first build.
std::expected<BuildOutcome, diagnostics::ErrorReport> build_site(const std::filesystem::path &root,
                                                                 const BuildFlags &flags,
                                                                 const RendererState *previous);

} // namespace zarvo::build
