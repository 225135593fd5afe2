// A kit's public surface: the templates, assets and components of its
// manifest's [public] lists that a site may use, checked for form and for
// repeats. Whether they exist is checked by the steps that use them.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/files/logical_path.h"
#include "src/kit/manifest.h"

#include <expected>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zarvo::kit {

struct PublicPath {
  files::LogicalPath path;
  diagnostics::Span span; // of the declaration in kit.toml
};

struct PublicComponent {
  std::string name; // as written: <kit name>.<identifier>...
  diagnostics::Span span;
};

struct KitPublicSurface {
  std::vector<PublicPath> templates;
  std::vector<PublicPath> assets; // each begins with the component "assets"
  std::vector<PublicComponent> components;
};

// A refused entry: the message and the span of its string in kit.toml.
struct PublicSurfaceError {
  std::string message;
  diagnostics::Span span;

  friend bool operator==(const PublicSurfaceError &, const PublicSurfaceError &) = default;
};

// Checks one entry against the spellings accepted so far and adds it:
// "<description> path <text> must be a non-empty portable relative path",
// "... must begin with <component>/", "... is declared more than once".
std::expected<PublicPath, PublicSurfaceError>
validate_public_path_entry(const Spanned<std::string> &entry, std::string_view description,
                           std::optional<std::string_view> first_component,
                           std::set<std::string> &accepted);

// Every entry of `raw` in order; the first refusal ends the list.
std::expected<std::vector<PublicPath>, PublicSurfaceError>
validate_public_paths(const RawPublicList &raw, std::string_view description,
                      std::optional<std::string_view> first_component);

// Every component must lie in the namespace "<kit_name>." followed by simple
// identifiers joined by "."; a name may be declared once.
std::expected<std::vector<PublicComponent>, PublicSurfaceError>
validate_public_components(const RawPublicList &raw, std::string_view kit_name);

} // namespace zarvo::kit
