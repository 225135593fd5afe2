// Debug forms of the Markdown records.
#include "src/errors/markdown_records.h"

namespace zarvo::errors {

// Writes the fields in the order the record declares them, so `label` comes after `span` here,
// unlike in RendererResourceDiagnostic.
std::string debug_form(const MarginFootnoteDiagnostic &r) {
  return DebugStruct("MarginFootnoteDiagnostic")
      .field("message", r.message)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("label", r.label)
      .field("help", r.help)
      .field("related", r.related)
      .finish();
}

// The record has no message or label text of its own; `setting` comes first and tells which
// configured message failed.
std::string debug_form(const MarkdownMessageConfigurationDiagnostic &r) {
  return DebugStruct("MarkdownMessageConfigurationDiagnostic")
      .field("setting", r.setting)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("help", r.help)
      .field("related", r.related)
      .finish();
}

} // namespace zarvo::errors
