// The renderer profile step of the configuration validation: each raw
// renderers.<name> table becomes a validated RendererProfile, or the first
// broken rule (profiles in the byte order of their names) is the one
// configuration failure.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/raw_renderers.h"
#include "src/config/renderer/profile.h"

#include <set>
#include <string>

namespace zarvo::config {

using RecordIds = std::set<std::string, std::less<>>;

// Validates every profile in name order; `record_ids` are the licensing
// records a profile's licensing_record may name, copied into the result.
Checked<config::RendererConfig> validate_renderer_profiles(NamedMap<RawProfile> raw,
                                                           const RecordIds &record_ids);

// "<label> must not be empty" unless the text has something besides Unicode
// white space and holds no NUL.
Checked<std::string> require_profile_text(Spanned<std::string> text, std::string_view label);

} // namespace zarvo::config
