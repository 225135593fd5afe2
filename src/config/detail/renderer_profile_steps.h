// The steps of one renderer profile's validation that have their own
// files: the result kind with its resource options, and the placements with
// their argument lists.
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

// Not empty, and only ASCII letters and digits: the rule for extensions.
bool is_ascii_alphanumeric(std::string_view text);

// The result by `result`, checking the resource and SVG output options.
Checked<config::RendererResult> validate_renderer_result(std::string_view name,
                                                         const RawProfile &raw);

// Image and link results: media type and extension, no SVG output forms.
Checked<config::RendererResult>
validate_resource_profile(std::string_view name, const RawProfile &raw, bool image_type_required);

// One placement table labelled "inline" or "block".
Checked<config::PlacementArguments>
validate_renderer_placements(const ProfileUnderCheck &profile, std::string_view label,
                             const config::RendererResult &result,
                             const Spanned<RawPlacement> &placement);

// One argument list: placeholders only as whole arguments, and the
// protocol's rules on which placeholders appear how often.
Checked<std::vector<std::string>> validate_argument_placeholders(const ProfileUnderCheck &profile,
                                                                 std::string_view label,
                                                                 const RawArguments &arguments);

} // namespace zarvo::config::detail
