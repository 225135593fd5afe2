/*
 * Gives an AssetError its message, its diagnostic answers and its debug form. The overload sets
 * `text` and `form` have one function per alternative of the variant, and std::visit picks the one
 * for the value held, so a new alternative needs an overload in both before this compiles. The
 * remaining answers test for the few alternatives that have something to say and return null or
 * nullopt otherwise. Pointers they hand out refer to data the error owns.
 */
#include "src/errors/asset_error.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/debug_form.h"

namespace zarvo::errors {
namespace {

using diagnostics::display_path;

// Leaves out the system's reason, which cause() supplies as a diagnostic of its own; KitWalk does
// the same.
std::string text(const AssetError::Io &v) {
  return "could not access asset " + diagnostics::display_path(v.path);
}
std::string text(const AssetError::KitWalk &v) {
  return "could not walk kit asset directory " + diagnostics::display_path(v.path);
}
std::string text(const AssetError::MissingKitDirectory &v) {
  return "kit asset directory " + diagnostics::display_path(v.path) +
         " is missing or is not a directory";
}
std::string text(const AssetError::MissingKitManifestSource &) {
  return "selected kit manifest source was unavailable while validating its assets";
}
std::string text(const AssetError::KitSymlink &v) {
  return "kit asset path " + diagnostics::display_path(v.path) + " is a symbolic link";
}
// The box is dereferenced unchecked here and in the matching `form`, so a Kit error must be built
// with a non-null pointer.
std::string text(const std::unique_ptr<KitAssetDiagnostic> &v) {
  return "invalid public kit asset declaration: " + v->message;
}
std::string text(const AssetError::OutsideContent &v) {
  return "asset " + diagnostics::display_path(v.path) + " is outside content root " +
         diagnostics::display_path(v.root);
}
std::string text(const AssetError::NonUtf8Path &v) {
  return "asset path " + diagnostics::display_path(v.path) +
         " must use UTF-8 components and must not contain backslashes";
}
// The refusal in `message` ends the sentence as it stands, after both paths.
std::string text(const AssetError::InvalidOutputPath &v) {
  return "asset " + diagnostics::display_path(v.asset_path) +
         " would be published to invalid output path " + diagnostics::display_path(v.output) +
         ": " + v.message;
}
// Names the two sources before the shared output, while the debug form keeps the declaration
// order, output first.
std::string text(const AssetError::OutputCollision &v) {
  return "assets " + diagnostics::display_path(v.first) + " and " +
         diagnostics::display_path(v.second) + " would both be published as " +
         diagnostics::display_path(v.output);
}
std::string text(const AssetError::SourceOutputConflict &v) {
  return "asset " + diagnostics::display_path(v.asset_path) + " would be published to both " +
         diagnostics::display_path(v.first) + " and " + diagnostics::display_path(v.second);
}
std::string text(const AssetError::UnknownSource &v) {
  return "asset catalog has no entry for source " + diagnostics::display_path(v.path);
}
std::string text(const AssetError::UnknownOutput &v) {
  return "asset catalog has no entry for output " + diagnostics::display_path(v.path);
}
std::string text(const AssetError::ExistingLicensing &v) {
  return "asset catalog already has licensing for output " + diagnostics::display_path(v.path);
}

std::string form(const AssetError::Io &v) {
  return DebugStruct("Io").field("path", v.path).field("source", v.source).finish();
}
std::string form(const AssetError::KitWalk &v) {
  // The walk error writes its own debug form, so the finished text goes in through raw_field.
  return DebugStruct("KitWalk")
      .field("path", v.path)
      .raw_field("source", debug_form(v.source))
      .finish();
}
// Alternatives whose only field is `path` share path_form; the name given must be the
// alternative's own, since nothing checks that they agree.
std::string form(const AssetError::MissingKitDirectory &v) {
  return path_form("MissingKitDirectory", v.path);
}
std::string form(const AssetError::MissingKitManifestSource &) {
  // With no fields to show, the bare name is the whole form.
  return "MissingKitManifestSource";
}
std::string form(const AssetError::KitSymlink &v) {
  return path_form("KitSymlink", v.path);
}
std::string form(const std::unique_ptr<KitAssetDiagnostic> &v) {
  // Two names are nested here: "Kit" stands for the alternative, which is a bare pointer type
  // without a name of its own, and the inner one is the record's type.
  return debug_tuple("Kit", DebugStruct("KitAssetDiagnostic")
                                .field("message", v->message)
                                .field("source_code", v->source_code)
                                .field("span", v->span)
                                .finish());
}
std::string form(const AssetError::OutsideContent &v) {
  return DebugStruct("OutsideContent").field("path", v.path).field("root", v.root).finish();
}
std::string form(const AssetError::NonUtf8Path &v) {
  return path_form("NonUtf8Path", v.path);
}
std::string form(const AssetError::InvalidOutputPath &v) {
  return DebugStruct("InvalidOutputPath")
      .field("asset_path", v.asset_path)
      .field("output", v.output)
      .field("message", v.message)
      .finish();
}
std::string form(const AssetError::OutputCollision &v) {
  return DebugStruct("OutputCollision")
      .field("output", v.output)
      .field("first", v.first)
      .field("second", v.second)
      .finish();
}
std::string form(const AssetError::SourceOutputConflict &v) {
  return DebugStruct("SourceOutputConflict")
      .field("asset_path", v.asset_path)
      .field("first", v.first)
      .field("second", v.second)
      .finish();
}
std::string form(const AssetError::UnknownSource &v) {
  return path_form("UnknownSource", v.path);
}
std::string form(const AssetError::UnknownOutput &v) {
  return path_form("UnknownOutput", v.path);
}
std::string form(const AssetError::ExistingLicensing &v) {
  return path_form("ExistingLicensing", v.path);
}

// The single test behind code(), source_code() and labels(), which keeps the three in agreement on
// which errors have an answer. Null for other alternatives; otherwise the pointer is borrowed from
// the box and must not outlive it.
const KitAssetDiagnostic *kit_of(const AssetError::Variant &variant) {
  const auto *kit = std::get_if<std::unique_ptr<KitAssetDiagnostic>>(&variant);
  return kit ? kit->get() : nullptr;
}

} // namespace

std::string AssetError::message() const {
  return std::visit([](const auto &v) { return text(v); }, variant_);
}

// Only the two alternatives that wrap another error have a cause. The pointer leads into variant_
// itself, so it is good only while this error exists and keeps its value.
const diagnostics::Diagnostic *AssetError::cause() const {
  if (const auto *io = std::get_if<Io>(&variant_)) {
    return &io->source;
  }
  if (const auto *walk = std::get_if<KitWalk>(&variant_)) {
    return &walk->source;
  }
  return nullptr;
}

std::optional<std::string> AssetError::code() const {
  return kit_of(variant_) ? std::optional<std::string>("zarvo::kit::asset") : std::nullopt;
}

const diagnostics::DiagnosticSource *AssetError::source_code() const {
  const KitAssetDiagnostic *kit = kit_of(variant_);
  // Points into the boxed record, not into the variant, so moving the error into another one
  // leaves the address unchanged.
  return kit ? &kit->source_code : nullptr;
}

std::optional<std::vector<diagnostics::Label>> AssetError::labels() const {
  const KitAssetDiagnostic *kit = kit_of(variant_);
  // Without a declaration to point at the answer is nullopt, not an empty list.
  if (!kit) {
    return std::nullopt;
  }
  // The span belongs to the text that source_code() returns, as both come from the same record.
  return std::vector<diagnostics::Label>{{"declared public asset here", kit->span, false}};
}

// A free function, so it reaches the alternatives through the public variant() accessor.
std::string debug_form(const AssetError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.variant());
}

} // namespace zarvo::errors
