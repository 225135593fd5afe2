// Small builders of Answers that every area's answer file needs.
#pragma once

#include "src/errors/detail/answers.h"

namespace zarvo::errors::detail::builders {

// A variant shown as its message alone.
inline Answers message_only(std::string message) {
  return {std::move(message), {}, {}, {}, {}, {}, {}};
}

// The one label of an answer, which is not the primary one.
inline diagnostics::Label label_at(std::string text, diagnostics::Span span) {
  return {std::move(text), span, false};
}

// A message with the error it wraps as its cause.
inline Answers with_cause(std::string message, const diagnostics::Diagnostic &cause) {
  Answers a = message_only(std::move(message));
  a.cause = &cause;
  return a;
}

} // namespace zarvo::errors::detail::builders
