// Running one renderer request for one appearance: from the cache when an
// entry exists (unless the run is refreshed), else by starting the
// profile's program through its protocol, checking the output and storing
// it in the cache.
#pragma once

#include "src/config/renderer/profile.h"
#include "src/renderer/output.h"
#include "src/renderer/renderer_sources.h"
#include "src/renderer/runner/context.h"
#include "src/renderer/runner/failure.h"

#include <expected>
#include <optional>
#include <string_view>

namespace zarvo::renderer {

// What a run needs of a validated renderer request.
struct RendererRunRequest {
  std::string_view profile_name; // as the request names it
  config::RendererPlacement placement = config::RendererPlacement::block;
  config::RendererOutputForm form = config::RendererOutputForm::embedded;
  // A renderer source of the page; absent: the input is `body`.
  std::optional<std::string_view> source_name;
  std::string_view body; // the request body's bytes in the Markdown text
};

// The permission switch is the caller's to check before any request runs.
// `sources` must hold the request's source when it names one.
std::expected<RendererOutput, RendererFailure>
run_renderer_request(const config::RendererProfile &profile, const RendererRunRequest &request,
                     const renderer::RendererSourceMap &sources,
                     config::RendererAppearance appearance, const RendererContext &context);

} // namespace zarvo::renderer
