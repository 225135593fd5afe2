// The key of a renderer cache entry: a SHA-256 over everything that decides
// a run's output, from the profile's identity texts to the input bytes.
#pragma once

#include "src/config/renderer/profile.h"

#include <expected>
#include <string>
#include <string_view>

namespace zarvo::renderer {

struct RendererSource;

// The input of a run: request body bytes, or a declared renderer source.
struct RendererRunInput {
  std::string_view body;
  const renderer::RendererSource *source = nullptr; // set for a declared source
};

// What one run is: the profile as the request names it, the placement,
// output form and appearance.
struct RunIdentity {
  std::string_view profile_name;
  const config::RendererProfile &profile;
  config::RendererPlacement placement;
  config::RendererOutputForm form;
  config::RendererAppearance appearance;
};

// 64 lower-case hexadecimal digits. `protocol` is "stream" or "workspace",
// by the road that runs the request; a stream run always hashes its input
// as a body. Fails with the argument selection's text, "renderer source is
// outside its checked input root" or "could not read renderer source: ...".
std::expected<std::string, std::string> compute_renderer_cache_key(std::string_view protocol,
                                                                   const RunIdentity &run,
                                                                   const RendererRunInput &input);

} // namespace zarvo::renderer
