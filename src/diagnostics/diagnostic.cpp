#include "src/diagnostics/diagnostic.h"

namespace zarvo::diagnostics {

// Out of line, so that the virtual tables of both classes are emitted here
// once rather than in every source that includes the header.
Diagnostic::~Diagnostic() = default;

std::string MessageDiagnostic::message() const {
  return message_;
}

const Diagnostic *MessageDiagnostic::cause() const {
  return cause_.get();
}

} // namespace zarvo::diagnostics
