// What the template layer reads of the selected kit: its name, its
// templates folder, its manifest with the public templates and public
// components it declares. The kit loader fills it from the selected kit.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/files/logical_path.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::templates {

// A template the manifest declares public, relative to the kit's templates
// folder, with the span of its entry in kit.toml.
struct PublicKitTemplate {
  files::LogicalPath path;
  diagnostics::Span span;
};

// A component the manifest declares public, with the span of its
// declaration in kit.toml.
struct PublicKitComponent {
  std::string name;
  diagnostics::Span span;
};

struct KitTemplates {
  std::string name; // a simple identifier
  std::filesystem::path manifest_path;
  std::filesystem::path templates_dir;
  std::vector<PublicKitTemplate> public_templates;   // in manifest order
  std::vector<PublicKitComponent> public_components; // in file order
  // Absent when the loader did not attach it (an internal fault).
  std::optional<diagnostics::DiagnosticSource> manifest_source;
};

} // namespace zarvo::templates
