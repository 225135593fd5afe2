// The validated [kit] table: the kit the site is built with.
#pragma once

#include "src/config/failure.h"
#include "src/config/kit_extra.h"
#include "src/config/parse/raw_kit.h"

#include "lib/semver/requirement.h"

#include <optional>
#include <string>

namespace zarvo::config {

struct KitSelection {
  std::string name{}; // a simple identifier: the folder kits/<name>
  diagnostics::Span name_span{};
  std::optional<semver::VersionRequirement> version{}; // the kit's version must meet it
  std::optional<diagnostics::Span> version_span{};
  KitExtraTable extra{};                                 // filled by load_site_config
  std::optional<diagnostics::DiagnosticSource> source{}; // filled by load_site_config
};

// A semantic-version requirement written in a setting named `label`:
// "{label} {text} must be a semantic-version requirement: {error}".
Checked<semver::VersionRequirement> parse_version_requirement(const Spanned<std::string> &text,
                                                              std::string_view label);

// The name must be a simple identifier ("kit name {name} must be a simple
// identifier"), then the version, when given, must parse.
Checked<KitSelection> validate_kit_selection(const RawKitSelection &raw);

} // namespace zarvo::config
