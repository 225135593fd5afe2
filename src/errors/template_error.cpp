// The engine error's presentation and the debug forms of the template error
// and its records.
#include "src/errors/template_error.h"

namespace zarvo::errors {
namespace {

// The failure the engine kept below an error: shown as its text alone.
class EngineCause final : public diagnostics::Diagnostic {
public:
  // The pointer must not be null, since message() dereferences it unchecked; EngineError's
  // constructor makes this wrapper only after testing for that.
  explicit EngineCause(std::shared_ptr<const vexa::ErrorCause> cause) : cause_(std::move(cause)) {}
  std::string message() const override { return cause_->display(); }

private:
  std::shared_ptr<const vexa::ErrorCause> cause_;
};

// These overloads match the alternatives of TemplateError::Variant one to one, and the visit in
// debug_form picks among them, so a new alternative needs its own overload before that visit
// compiles.
std::string form(const TemplateError::Read &v) {
  return DebugStruct("Read").field("path", v.path).field("source", v.source).finish();
}
std::string form(const TemplateError::Walk &v) {
  // The nested WalkFailure text is already in debug form, so it goes in through raw_field rather
  // than being quoted as a string.
  return DebugStruct("Walk")
      .field("path", v.path)
      .raw_field("source", DebugStruct("WalkFailure").field("message", v.source.message()).finish())
      .finish();
}
std::string form(const TemplateError::NonUtf8Path &v) {
  return path_form("NonUtf8Path", v.path);
}
std::string form(const TemplateError::TemplateSymlink &v) {
  return path_form("TemplateSymlink", v.path);
}
std::string form(const TemplateError::ReservedKitNamespace &v) {
  return path_form("ReservedKitNamespace", v.path);
}
std::string form(const TemplateError::MissingKitManifestSource &) {
  return "MissingKitManifestSource";
}
// The box is dereferenced unchecked, so it must not be null; the output shows the record and no
// trace of the pointer.
std::string form(const std::unique_ptr<NormalizationCollision> &r) {
  return debug_tuple("NormalizationCollision", debug_form(*r));
}
std::string form(const TemplateError::Load &v) {
  return DebugStruct("Load").field("path", v.path).field("source", v.source).finish();
}
std::string form(const TemplateError::Render &v) {
  return DebugStruct("Render")
      .field("template", v.template_name)
      .field("rendering", v.rendering)
      .field("source", v.source)
      .finish();
}
std::string form(const std::unique_ptr<TemplateDiagnostic> &r) {
  return debug_tuple("Detailed", debug_form(*r));
}
std::string form(const std::unique_ptr<errors::SourceError> &r) {
  return debug_tuple("Markdown", debug_form(*r));
}

} // namespace

// The parameter has been moved from by the time the body runs, so the test reads error_.source.
// Without a source cause_ stays null, and cause() then ends the chain.
EngineError::EngineError(vexa::Error error) : error_(std::move(error)) {
  if (error_.source) {
    cause_ = std::make_shared<EngineCause>(error_.source);
  }
}

// The result is borrowed from the box inside this error, so it is valid only while the error still
// holds that record.
const TemplateDiagnostic *TemplateError::detailed() const {
  const auto *boxed = std::get_if<std::unique_ptr<TemplateDiagnostic>>(&failure);
  return boxed ? boxed->get() : nullptr;
}

// Only the display text is kept: an engine error reading m gives Error("m"), and its cause is left
// out.
std::string debug_form(const EngineError &error) {
  return debug_tuple("Error", debug_form(error.message()));
}

// An absent help is written as a bare None and a present one as Some("..."), hence raw_field for
// both.
std::string debug_form(const TemplateDiagnostic &r) {
  return DebugStruct("TemplateDiagnostic")
      .field("stage", r.stage)
      .field("rendering", r.rendering)
      .field("template", r.template_name)
      .field("message", r.message)
      .field("source_code", r.source_code)
      .field("label", r.label)
      .field("span", r.span)
      .raw_field("help", r.help ? debug_tuple("Some", debug_form(*r.help)) : "None")
      .field("related", r.related)
      .finish();
}

std::string debug_form(const errors::SourceError &r) {
  return DebugStruct("SourceError")
      .field("path", r.path)
      .field("kind", r.kind)
      .field("message", r.message.text())
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("label", r.label)
      .field("help", r.help)
      .finish();
}

std::string debug_form(const TemplateError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.failure);
}

} // namespace zarvo::errors
