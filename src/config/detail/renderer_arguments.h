// The placement step of a renderer profile's validation: direct argument
// lists or a picture's light and dark lists, and the workspace placeholders
// that may stand in them.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/raw_renderers.h"
#include "src/config/renderer/profile.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::config::detail {

// What the steps know of the profile under validation.
struct ProfileUnderCheck {
  std::string_view name;
  config::RendererProtocol protocol;
  const std::set<config::RendererInput> &inputs;
};

// One placement table labelled "inline" or "block".
Checked<config::PlacementArguments>
validate_renderer_placements(const ProfileUnderCheck &profile, std::string_view label,
                             const config::RendererResult &result,
                             const Spanned<RawPlacement> &placement);

} // namespace zarvo::config::detail
