// Debug forms of the records of page loading.
#include "src/errors/page_records.h"

namespace zarvo::errors {

// Field names are string literals, so a renamed struct member keeps its old name in this text
// until the literal is changed too.
std::string debug_form(const PageOutputPathDiagnostic &r) {
  return DebugStruct("PageOutputPathDiagnostic")
      .field("path", r.path)
      .field("output", r.output)
      .field("message", r.message)
      .finish();
}

// Fields follow the struct's declaration order.
std::string debug_form(const SitemapDirectoryOverride &r) {
  return DebugStruct("SitemapDirectoryOverride")
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("boundary", r.boundary)
      .finish();
}

} // namespace zarvo::errors
