/*
 * Answers the diagnostic questions about a SiteError by visiting its variant: unbox removes the
 * heap pointer, if there is one, and detail::answer fills one Answers record, from which each
 * method takes a single field. Nothing is cached, so each call builds the record again. The cause
 * and source pointers outlive that temporary record, so they must point to something the error
 * itself keeps alive.
 */
#include "src/errors/site_error.h"

#include "src/errors/detail/area_answers.h"
#include "src/errors/detail/content_answers.h"
#include "src/errors/detail/generated_answers.h"
#include "src/errors/detail/localization_answers.h"
#include "src/errors/detail/model_answers.h"
#include "src/errors/detail/page_answers.h"
#include "src/errors/detail/template_answers.h"

namespace zarvo::errors {
namespace {

template <class T> const T &unbox(const T &value) {
  return value;
}
// Overload resolution prefers this more specialised form for boxed records. The pointer must not
// be null, so a moved-from SiteError must not be asked for answers.
template <class T> const T &unbox(const std::unique_ptr<T> &value) {
  return *value;
}

detail::Answers answers_of(const SiteError::Variant &variant) {
  return std::visit([](const auto &v) { return detail::answer(unbox(v)); }, variant);
}

} // namespace

std::string SiteError::message() const {
  return answers_of(variant_).message;
}

const diagnostics::Diagnostic *SiteError::cause() const {
  return answers_of(variant_).cause;
}

std::optional<std::string> SiteError::code() const {
  return answers_of(variant_).code;
}

std::optional<std::string> SiteError::help() const {
  return answers_of(variant_).help;
}

const diagnostics::DiagnosticSource *SiteError::source_code() const {
  return answers_of(variant_).source;
}

std::optional<std::vector<diagnostics::Label>> SiteError::labels() const {
  auto label = answers_of(variant_).label;
  if (!label) {
    return std::nullopt;
  }
  return std::vector<diagnostics::Label>{std::move(*label)};
}

std::optional<diagnostics::RelatedList> SiteError::related() const {
  return answers_of(variant_).related;
}

std::string SiteError::debug_form() const {
  return std::visit([](const auto &v) { return detail::debug_variant(unbox(v)); }, variant_);
}

} // namespace zarvo::errors
