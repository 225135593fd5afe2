// Loading the kit that zarvo.toml selects: kits/<name>/ below the site
// root, its manifest, both version requirements, its reference site and the
// site's extra settings, into the SelectedKit that later steps read.
#pragma once

#include "src/config/kit_selection.h"
#include "src/kit/kit_error.h"
#include "src/kit/public_surface.h"
#include "src/structured/structured_value.h"

#include "lib/semver/requirement.h"

#include <expected>
#include <filesystem>
#include <string>

namespace zarvo::kit {

// The version of this program, which kits state their requirement on.
inline constexpr std::string_view kRunningVersion = "0.10.1";

// The seven paths of a kit, in this order.
struct KitPaths {
  Path root; // <site root>/kits/<name>
  Path manifest;
  Path templates;
  Path assets;
  Path locales;
  Path licenses;
  Path site; // the reference site
};

KitPaths make_kit_paths(const Path &site_root, std::string_view name);

struct SelectedKit {
  KitPaths paths;
  std::string name;
  semver::VersionRequirement zarvo_requirement;
  std::string message_prefix; // never empty
  KitPublicSurface public_surface;
  DiagnosticSource manifest_source; // kit.toml, named relative to the site root
  semver::Version version;
  Span name_span;
  Span zarvo_span;
  config::KitExtraTable extra_schema;
  structured::StructuredValue extra; // the schema's defaults with the site's values over them
};

// Finds, reads and checks the selected kit. Nothing is followed through a
// symbolic link and nothing is written; the first failing check is the
// result. Diagnostic file names are relative to `display_root`.
std::expected<SelectedKit, KitError> load_selected_kit(const Path &site_root,
                                                       const config::KitSelection &selection,
                                                       const Path &display_root);

} // namespace zarvo::kit
