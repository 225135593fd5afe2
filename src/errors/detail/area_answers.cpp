// Answers of the Output, Asset and Licensing variants: whatever the wrapped error
// answers as a diagnostic, unchanged.
#include "src/errors/detail/area_answers.h"

namespace zarvo::errors::detail {
namespace {

Answers ask(const diagnostics::Diagnostic &wrapped) {
  Answers a{wrapped.message(), wrapped.code(), wrapped.help(), wrapped.source_code(), {},
            wrapped.related(), wrapped.cause()};
  // These errors have at most one label of their own.
  if (auto labels = wrapped.labels(); labels && !labels->empty()) {
    a.label = std::move(labels->front());
  }
  return a;
}

} // namespace

Answers answer(const OutputError &v) {
  return ask(v);
}

Answers answer(const AssetError &v) {
  return ask(v);
}

Answers answer(const LicensingError &v) {
  return ask(v);
}

std::string debug_variant(const OutputError &v) {
  return debug_tuple("Output", debug_form(v));
}

std::string debug_variant(const AssetError &v) {
  return debug_tuple("Asset", debug_form(v));
}

std::string debug_variant(const LicensingError &v) {
  return debug_tuple("Licensing", debug_form(v));
}

} // namespace zarvo::errors::detail
