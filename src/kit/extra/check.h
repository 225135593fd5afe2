// A site's [kit].extra settings checked against the kit's [extra] schema,
// and the merged settings that templates see as kit.extra.
#pragma once

#include "src/config/kit_extra.h"
#include "src/diagnostics/diagnostic.h"
#include "src/structured/structured_value.h"

#include <expected>
#include <string>
#include <string_view>

namespace zarvo::kit {

using diagnostics::DiagnosticSource;
using diagnostics::Span;

// A site setting that the kit's [extra] schema refuses.
struct ExtraDiagnostic {
  std::string message;
  DiagnosticSource source_code; // zarvo.toml
  Span span;
  std::string help;
};

// The schema with the site's values laid over it. Every site key must be
// declared by the schema and keep the type of its default (an integer never
// stands for a float); a site array replaces the default whole and its
// entries must have the type of the schema array's first entry; tables are
// checked key by key. Keys are visited in byte order and the first fault
// ends the check with its path below `prefix` ("kit.extra") and the value's
// span in `source` (zarvo.toml).
std::expected<config::KitExtraTable, ExtraDiagnostic>
check_kit_extra_settings(const config::KitExtraTable &schema, const config::KitExtraTable &values,
                         const DiagnosticSource &source, std::string_view prefix);

// The settings as an object: strings and date-times become strings,
// integers and floats numbers, tables objects.
structured::StructuredValue kit_extra_to_structured(const config::KitExtraTable &table);

} // namespace zarvo::kit
