// Debug forms of the records of page loading, Markdown configuration and
// declared content.
#include "src/errors/page_records.h"
#include "src/errors/content_error.h"
#include "src/errors/markdown_records.h"
#include "src/errors/model_records.h"

namespace zarvo::errors {

std::string debug_form(const PageOutputPathDiagnostic &r) {
  return DebugStruct("PageOutputPathDiagnostic")
      .field("path", r.path)
      .field("output", r.output)
      .field("message", r.message)
      .finish();
}

std::string debug_form(const SitemapDirectoryOverride &r) {
  return DebugStruct("SitemapDirectoryOverride")
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("boundary", r.boundary)
      .finish();
}

std::string debug_form(const DuplicateSeriesMembership &r) {
  return DebugStruct("DuplicateSeriesMembership")
      .field("series", r.series)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
}

std::string debug_form(const DuplicateTaxonomyTerm &r) {
  return DebugStruct("DuplicateTaxonomyTerm")
      .field("taxonomy", r.taxonomy)
      .field("term", r.term)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
}

std::string debug_form(const ContentError &error) {
  if (const auto *read = std::get_if<ContentRead>(&error.failure)) {
    return DebugStruct("Read").field("path", read->path).field("source", read->source).finish();
  }
  const ContentDiagnostic &r = *std::get<std::unique_ptr<ContentDiagnostic>>(error.failure);
  return debug_tuple("Invalid", DebugStruct("ContentDiagnostic")
                                    .field("path", r.path)
                                    .field("format", std::string(r.format))
                                    .field("message", r.message)
                                    .field("source_code", r.source_code)
                                    .field("span", r.span)
                                    .finish());
}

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
