// Debug form of the failure of loading a declared content file.
#include "src/errors/content_error.h"

#include "src/errors/debug_form.h"

namespace zarvo::errors {

// A failed read is written directly as a struct, while invalid content is wrapped, as in
// "Invalid(ContentDiagnostic { ... })".
std::string debug_form(const ContentError &error) {
  if (const auto *read = std::get_if<ContentRead>(&error.failure)) {
    return DebugStruct("Read").field("path", read->path).field("source", read->source).finish();
  }
  // Only the boxed alternative is left at this point. The box must not be null, and the reference
  // merely borrows the record for this call.
  const ContentDiagnostic &r = *std::get<std::unique_ptr<ContentDiagnostic>>(error.failure);
  return debug_tuple("Invalid", DebugStruct("ContentDiagnostic")
                                    .field("path", r.path)
                                    .field("format", std::string(r.format))
                                    .field("message", r.message)
                                    .field("source_code", r.source_code)
                                    .field("span", r.span)
                                    .finish());
}

} // namespace zarvo::errors
