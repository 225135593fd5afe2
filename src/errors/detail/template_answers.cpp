// Answers of the Template variant: the wrapped error's own message, code,
// help, source, label, related component call and cause.
#include "src/errors/detail/template_answers.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/detail/answer_builders.h"
#include "src/errors/detail/content_answers.h"
#include "src/errors/detail/model_answers.h"

namespace zarvo::errors::detail {
namespace {

using builders::message_only;
using builders::with_cause;
using diagnostics::display_path;

// The message names the path only; the reason for the failure is handed on separately through
// v.source.
Answers template_answer(const TemplateError::Read &v) {
  return with_cause("could not read template " + diagnostics::display_path(v.path), v.source);
}
Answers template_answer(const TemplateError::Walk &v) {
  return with_cause("could not walk template directory " + diagnostics::display_path(v.path),
                    v.source);
}
Answers template_answer(const TemplateError::NonUtf8Path &v) {
  return message_only("template path " + diagnostics::display_path(v.path) +
                      " must use UTF-8 components and must not contain backslashes");
}
Answers template_answer(const TemplateError::TemplateSymlink &v) {
  return message_only("template path " + diagnostics::display_path(v.path) + " is a symbolic link");
}
Answers template_answer(const TemplateError::ReservedKitNamespace &v) {
  return message_only("root template " + diagnostics::display_path(v.path) +
                      " is inside the reserved kit namespace");
}
Answers template_answer(const TemplateError::MissingKitManifestSource &) {
  return message_only("internal selected kit manifest source was not attached");
}
// The boxed collision has an answer overload of its own, so its wording is not repeated here. The
// box must not be null.
Answers template_answer(const std::unique_ptr<NormalizationCollision> &r) {
  return answer(*r);
}
Answers template_answer(const TemplateError::Load &v) {
  return with_cause("could not load templates from " + diagnostics::display_path(v.path), v.source);
}
// The rendering text is appended without a separator, so it has to bring its own leading space or
// punctuation.
Answers template_answer(const TemplateError::Render &v) {
  return with_cause("could not render template " + v.template_name + v.rendering, v.source);
}
// With stage "syntax", template page.html and message "bad tag" the text starts "syntax error in
// template page.html: bad tag", and the rendering text follows directly.
Answers template_answer(const std::unique_ptr<TemplateDiagnostic> &r) {
  Answers a = message_only(r->stage + " error in template " + r->template_name + ": " + r->message +
                           r->rendering);
  a.code = "zarvo::template::invalid";
  a.help = r->help;
  // This points into the boxed record, so it stays valid only while the TemplateError keeps that
  // box.
  a.source = &r->source_code;
  a.label = diagnostics::Label{r->label, r->span, false};
  a.related = present_origins(r->related);
  return a;
}
Answers template_answer(const std::unique_ptr<errors::SourceError> &r) {
  return answer(*r);
}

} // namespace

// The type of the held alternative selects the template_answer overload, with boxed alternatives
// matched by their unique_ptr type. A new alternative needs an overload above, or this call does
// not compile. The failure is passed by reference, so pointers in the result lead into v and not
// into a copy.
Answers answer(const TemplateError &v) {
  return std::visit([](const auto &failure) { return template_answer(failure); }, v.failure);
}

std::string debug_variant(const TemplateError &v) {
  return debug_tuple("Template", debug_form(v));
}

} // namespace zarvo::errors::detail
