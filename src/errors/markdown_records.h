// The records of Markdown configuration and planning failures that a
// SiteError carries: a margin-footnote content that cannot be planned, and
// a configured Markdown message that does not format in some locale.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/errors/origins.h"

#include <string>
#include <vector>

namespace zarvo::errors {

struct MarginFootnoteDiagnostic {
  std::string message;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::string label;
  std::string help;
  std::vector<RelatedDefinition> related; // empty or one
};

// `setting` names the configured message ("margin-footnote marker-message"
// or "table-scroll message"); `source_code` and `span` point at its value in
// zarvo.toml; `related` at the message's definition, when one was found.
struct MarkdownMessageConfigurationDiagnostic {
  std::string setting;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::string help;
  std::vector<MarkdownMessageSource> related; // empty or one
};

std::string debug_form(const MarginFootnoteDiagnostic &record);
std::string debug_form(const MarkdownMessageConfigurationDiagnostic &record);

} // namespace zarvo::errors
