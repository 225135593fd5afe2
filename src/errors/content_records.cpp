// Debug forms of the records that content and page loading put in a SiteError.
#include "src/errors/content_records.h"

namespace zarvo::errors {
namespace {

// PageDiagnostic and PageTomlDiagnostic have the same fields.
template <class R> std::string page_record_form(std::string_view name, const R &r) {
  return DebugStruct(name)
      .field("path", r.path)
      .field("message", r.message)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .finish();
}

} // namespace

std::string debug_form(const NormalizationCollision &r) {
  return DebugStruct("NormalizationCollision")
      .field("first", r.first)
      .field("second", r.second)
      .finish();
}

std::string debug_form(const PageDiagnostic &r) {
  return page_record_form("PageDiagnostic", r);
}

std::string debug_form(const PageTomlDiagnostic &r) {
  return page_record_form("PageTomlDiagnostic", r);
}

std::string debug_form(const MissingMetadata &r) {
  return DebugStruct("MissingMetadata")
      .field("subject", r.subject)
      .field("field", r.field)
      .field("path", r.path)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("related", r.related)
      .finish();
}

} // namespace zarvo::errors
