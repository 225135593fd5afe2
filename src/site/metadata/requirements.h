// Metadata requirements: the names in the `required` lists of a directory
// descriptor's `metadata` table (directory flavour: what descriptors at and
// below it must set) and of its `pages.metadata` table (page flavour: what
// the pages below it must set).
#pragma once

#include "src/config/parse/read_error.h"
#include "src/diagnostics/diagnostic.h"
#include "src/site/metadata/definition_text.h"

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::site {

struct MetadataRequirement {
  std::string name; // as written
  diagnostics::Span span;
};

enum class RequirementFlavour { page, directory };

// Both flavours accept title, description, summary and extra.<a>.<b>...
// (each segment a simple identifier); the page flavour also authors,
// published and updated. The list keeps its order and repeats; the first
// name refused fails at its span.
std::expected<std::vector<MetadataRequirement>, errors::SiteError>
read_metadata_requirements(std::span<const config::Spanned<std::string>> names,
                           const DefinitionText &file, RequirementFlavour flavour);

// The segments after "extra." of a name that is longer than "extra.", or
// nothing. Pieces are cut at every "." (empty ones included).
std::optional<std::vector<std::string_view>> extra_path(std::string_view name);

} // namespace zarvo::site
