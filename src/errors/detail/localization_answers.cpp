// Answers of the Localization variant: the wrapped error's own message,
// code, help, source, label, first declaration and cause.
#include "src/errors/detail/localization_answers.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/detail/answer_builders.h"
#include "src/errors/detail/content_answers.h"

namespace zarvo::errors::detail {
namespace {

using diagnostics::display_path;

using builders::message_only;
using builders::with_cause;

// A Fluent source with one label at the failing declaration.
Answers in_source(std::string message, std::string code,
                  const diagnostics::DiagnosticSource &source, std::string label,
                  diagnostics::Span span) {
  // The source arrives by reference, so the answer always has one. Help, related origins and cause
  // stay empty; callers that need help or origins set them on the returned answer.
  Answers a = message_only(std::move(message));
  a.code = std::move(code);
  a.source = &source;
  a.label = diagnostics::Label{std::move(label), span, false};
  return a;
}

// The headline names the directory only and leaves the walker's explanation to the cause, unlike
// the content Walk answer, which puts the walker's message in its headline as well.
Answers localization_answer(const LocalizationError::Walk &v) {
  return with_cause("could not walk localization directory " + diagnostics::display_path(v.path),
                    v.source);
}
Answers localization_answer(const LocalizationError::Symlink &v) {
  return message_only("localization path " + diagnostics::display_path(v.path) +
                      " is a symbolic link");
}
Answers localization_answer(const LocalizationError::Format &v) {
  return message_only("localization file " + diagnostics::display_path(v.path) +
                      " must use the .ftl extension");
}
Answers localization_answer(const LocalizationError::NotDirectory &v) {
  return message_only("localization path " + diagnostics::display_path(v.path) +
                      " is not a directory");
}
// One message serves two situations: the selected kit has no such directory, or the path exists
// but is something else.
Answers localization_answer(const LocalizationError::MissingKitDirectory &v) {
  return message_only("selected kit localization directory " + diagnostics::display_path(v.path) +
                      " is missing or is not a directory");
}
// This concerns a locale, not a file, so the locale's text form is the only detail there is to
// give.
Answers localization_answer(const LocalizationError::MissingResolvedLocale &v) {
  return message_only("localization inventory did not contain configured locale " +
                      to_string(v.locale));
}
// The setup failure comes as plain text, so it is joined to the headline; there is no error object
// to link as a cause.
Answers localization_answer(const LocalizationError::FluentSetup &v) {
  return message_only("could not register Fluent built-in formatting functions: " + v.message);
}
Answers localization_answer(const LocalizationError::OutsideDirectory &v) {
  return message_only("localization file " + diagnostics::display_path(v.path) +
                      " is outside localization directory " + diagnostics::display_path(v.root));
}
// The cause borrows v.source, as it does for Walk and Inspect, so the LocalizationError must live
// as long as the answer.
Answers localization_answer(const LocalizationError::Read &v) {
  return with_cause("could not read localization file " + diagnostics::display_path(v.path),
                    v.source);
}
Answers localization_answer(const LocalizationError::Inspect &v) {
  return with_cause("could not inspect localization path " + diagnostics::display_path(v.path),
                    v.source);
}
// Hands the record to the content area's overload, so a collision gets the same code, wording and
// help in both areas. The pointer is dereferenced without a test, so this alternative must hold a
// record; the same goes for the three overloads below.
Answers localization_answer(const std::unique_ptr<NormalizationCollision> &r) {
  return answer(*r);
}
// The parser's message goes into the headline after the path, while the label has a fixed text and
// just marks the span.
Answers localization_answer(const std::unique_ptr<FluentDiagnostic> &r) {
  return in_source(
      "invalid Fluent resource " + diagnostics::display_path(r->path) + ": " + r->message,
      "zarvo::localization::invalid", r->source_code, "problem in this Fluent source", r->span);
}
// The label marks the repeated declaration, and the related list leads to the earlier one, so both
// places can be found from one report. For message "title" in locale en the headline is "message
// title is declared more than once for locale en".
Answers localization_answer(const std::unique_ptr<DuplicateDiagnostic> &r) {
  Answers a = in_source("message " + r->id + " is declared more than once for locale " +
                            to_string(r->locale),
                        "zarvo::localization::duplicate_message", r->source_code,
                        "duplicate declaration here", r->span);
  // Added afterwards because in_source takes no origins.
  a.related = present_origins(r->first);
  return a;
}
// The record's message is the whole headline, with no path added; the source text and label show
// where the declaration is.
Answers localization_answer(const std::unique_ptr<KitMessageDiagnostic> &r) {
  Answers a = in_source(r->message, "zarvo::kit::message", r->source_code,
                        "message declaration here", r->span);
  // Copied from the record, which stays unchanged, so the answer can be asked for again.
  a.help = r->help;
  return a;
}

} // namespace

// Some alternatives are plain structs and others are unique_ptrs to records. The lambda must take
// them by reference, because a unique_ptr cannot be copied, and references into the records then
// stay valid after the visit.
Answers answer(const LocalizationError &v) {
  return std::visit([](const auto &failure) { return localization_answer(failure); }, v.failure);
}

// The outer name is always Localization; which failure it was shows only in the inner form.
std::string debug_variant(const LocalizationError &v) {
  return debug_tuple("Localization", debug_form(v));
}

} // namespace zarvo::errors::detail
