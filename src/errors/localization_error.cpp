// Debug forms of the localization error and its records.
#include "src/errors/localization_error.h"

namespace zarvo::errors {
namespace {

// The walk error is already in its debug form, so it goes in through raw_field, which adds no
// quotes around it.
std::string form(const LocalizationError::Walk &v) {
  return DebugStruct("Walk")
      .field("path", v.path)
      .raw_field("source", debug_form(v.source))
      .finish();
}
std::string form(const LocalizationError::Symlink &v) {
  return path_form("Symlink", v.path);
}
std::string form(const LocalizationError::Format &v) {
  return path_form("Format", v.path);
}
std::string form(const LocalizationError::NotDirectory &v) {
  return path_form("NotDirectory", v.path);
}
std::string form(const LocalizationError::MissingKitDirectory &v) {
  return path_form("MissingKitDirectory", v.path);
}
std::string form(const LocalizationError::MissingResolvedLocale &v) {
  return DebugStruct("MissingResolvedLocale").raw_field("locale", debug_form(v.locale)).finish();
}
std::string form(const LocalizationError::FluentSetup &v) {
  return DebugStruct("FluentSetup").field("message", v.message).finish();
}
std::string form(const LocalizationError::OutsideDirectory &v) {
  return DebugStruct("OutsideDirectory").field("root", v.root).field("path", v.path).finish();
}
std::string form(const LocalizationError::Read &v) {
  return DebugStruct("Read").field("path", v.path).field("source", v.source).finish();
}
std::string form(const LocalizationError::Inspect &v) {
  return DebugStruct("Inspect").field("path", v.path).field("source", v.source).finish();
}
// The boxed records are dereferenced without a check. The constructor fills the box with
// make_unique, so it is null only in an error that has been moved from, and such an error must not
// be printed.
std::string form(const std::unique_ptr<NormalizationCollision> &r) {
  return debug_tuple("NormalizationCollision", debug_form(*r));
}
// The tag is Parse, not the record's type name, so the result reads `Parse(FluentDiagnostic { ...
// })`.
std::string form(const std::unique_ptr<FluentDiagnostic> &r) {
  return debug_tuple("Parse", debug_form(*r));
}
std::string form(const std::unique_ptr<DuplicateDiagnostic> &r) {
  return debug_tuple("Duplicate", debug_form(*r));
}
std::string form(const std::unique_ptr<KitMessageDiagnostic> &r) {
  return debug_tuple("KitMessage", debug_form(*r));
}

} // namespace

std::string debug_form(const FluentDiagnostic &r) {
  return DebugStruct("FluentDiagnostic")
      .field("path", r.path)
      .field("message", r.message)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .finish();
}

// The locale is formatted first and added raw, while `first` is printed as the list of earlier
// declarations.
std::string debug_form(const DuplicateDiagnostic &r) {
  return DebugStruct("DuplicateDiagnostic")
      .field("id", r.id)
      .raw_field("locale", debug_form(r.locale))
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
}

std::string debug_form(const KitMessageDiagnostic &r) {
  return DebugStruct("KitMessageDiagnostic")
      .field("message", r.message)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("help", r.help)
      .finish();
}

// Overload resolution picks the `form` for the alternative held, so a new alternative without its
// own overload fails to compile instead of printing something vague. The result has no
// `Localization(...)` around it; that layer appears when the error is printed through SiteError.
std::string debug_form(const LocalizationError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.failure);
}

} // namespace zarvo::errors
