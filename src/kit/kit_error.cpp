/*
 * Turns the failures of loading a kit into the parts of a report: message, cause, code, help,
 * source text, labels and related notes. Both error classes hold one record in a variant, and each
 * method picks its answer by the type of that record. A KitError that holds a KitManifestError
 * passes most questions on to it, so the wrapped error reads the same as the bare one. The
 * pointers returned lead into the error object, which must stay alive and in place while they are
 * used.
 */
#include "src/kit/kit_error.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/diagnostics/path_display.h"

namespace zarvo::kit {
namespace {

using diagnostics::Label;

// Joins several lambdas into one visitor by inheriting each one's call operator. Where a list ends
// in a const auto & lambda, that one takes the records no other lambda names, since an exact
// non-template match wins over it. Both message() methods have no such fallback, so a new record
// type does not compile until it is given a text; elsewhere it would silently get an empty answer.
template <class... F> struct Overloaded : F... { using F::operator()...; };
// Lets the lambda types be deduced from the braces, as they have no names that could be written
// out.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// Bytes that are not valid UTF-8 are replaced for display: kits/\xff is shown as kits/ followed by
// U+FFFD.
std::string shown(const Path &path) {
  return diagnostics::display_path(path);
}

std::vector<Label> one_label(std::string text, Span span) {
  return {Label{std::move(text), span, false}};
}

// A place in kit.toml shown beside a failure in zarvo.toml.
class ManifestLocationView final : public diagnostics::Diagnostic {
public:
  // Keeps a reference and makes no copy, so the view must not outlive the ManifestLocation it was
  // built from.
  explicit ManifestLocationView(const ManifestLocation &location) : location_(location) {}
  std::string message() const override { return "kit manifest declaration"; }
  const DiagnosticSource *source_code() const override { return &location_.source_code; }
  std::optional<std::vector<Label>> labels() const override {
    return one_label(location_.label, location_.span);
  }

private:
  const ManifestLocation &location_;
};

} // namespace

// For a ManifestDiagnostic this is just a general headline. The specific reason in the record is
// given by cause(), so the report shows it once, below the labelled line.
std::string KitManifestError::message() const {
  return std::visit(
      Overloaded{
          [](const MissingPackageRoot &v) {
            return "selected kit directory " + shown(v.path) + " is missing";
          },
          [](const InspectPackageRoot &v) {
            return "could not inspect selected kit directory " + shown(v.path);
          },
          [](const PackageRootSymlink &v) {
            return "selected kit directory " + shown(v.path) + " is a symbolic link";
          },
          [](const PackageRootNotDirectory &v) {
            return "selected kit path " + shown(v.path) + " is not a directory";
          },
          [](const Missing &v) { return "kit manifest " + shown(v.path) + " is missing"; },
          [](const InspectManifest &v) {
            return "could not inspect kit manifest " + shown(v.path);
          },
          [](const ManifestSymlink &v) {
            return "kit manifest " + shown(v.path) + " is a symbolic link";
          },
          [](const ManifestNotFile &v) {
            return "kit manifest " + shown(v.path) + " is not a regular file";
          },
          [](const Read &v) { return "could not read kit manifest " + shown(v.path); },
          [](const ManifestDiagnostic &) { return std::string("invalid kit manifest"); },
      },
      variant_);
}

// The three records with a system error return their own cause. Otherwise the answer is reason_,
// which the constructor sets only for a ManifestDiagnostic, so the remaining records give null.
const diagnostics::Diagnostic *KitManifestError::cause() const {
  if (const auto *v = std::get_if<InspectPackageRoot>(&variant_)) {
    return &v->cause;
  }
  if (const auto *v = std::get_if<InspectManifest>(&variant_)) {
    return &v->cause;
  }
  if (const auto *v = std::get_if<Read>(&variant_)) {
    return &v->cause;
  }
  return reason_.get();
}

// Three of the records have a code. The others, such as a symbolic link in place of the manifest,
// return nullopt.
std::optional<std::string> KitManifestError::code() const {
  if (std::holds_alternative<Missing>(variant_)) {
    return "zarvo::kit::missing_manifest";
  }
  if (std::holds_alternative<Read>(variant_)) {
    return "zarvo::kit::read_manifest";
  }
  if (std::holds_alternative<ManifestDiagnostic>(variant_)) {
    return "zarvo::kit::invalid_manifest";
  }
  return std::nullopt;
}

// Only a manifest that was read and then refused has text to show. This tests for the same record
// as labels(), so a label comes with the source that its span counts into.
const DiagnosticSource *KitManifestError::source_code() const {
  const auto *record = std::get_if<ManifestDiagnostic>(&variant_);
  return record ? &record->source_code : nullptr;
}

std::optional<std::vector<Label>> KitManifestError::labels() const {
  const auto *record = std::get_if<ManifestDiagnostic>(&variant_);
  if (!record) {
    return std::nullopt;
  }
  return one_label("invalid kit manifest value", record->span);
}

// Names and requirements go through quoted_form and appear in quotes, while the installed and the
// running version appear bare. Extra and reference configuration records bring a finished message,
// which is passed on unchanged.
std::string KitError::message() const {
  return std::visit(
      Overloaded{
          [](const KitManifestError &e) { return e.message(); },
          [](const NameMismatchDiagnostic &r) {
            return "selected kit " + quoted_form::text(r.selected_name) +
                   " does not match manifest kit " + quoted_form::text(r.manifest_name);
          },
          [](const VersionMismatchDiagnostic &r) {
            return "installed kit version " + r.installed + " does not satisfy site requirement " +
                   quoted_form::text(r.requirement);
          },
          [](const ZarvoVersionMismatchDiagnostic &r) {
            return "running Zarvo version " + r.running + " does not satisfy kit requirement " +
                   quoted_form::text(r.requirement);
          },
          [](const ExtraDiagnostic &r) { return r.message; },
          [](const MissingReferenceSite &v) {
            return "kit reference site " + shown(v.path) + " is missing";
          },
          [](const InspectReferenceSite &v) {
            return "could not inspect kit reference site " + shown(v.path);
          },
          [](const ReferenceSiteSymlink &v) {
            return "kit reference site " + shown(v.path) + " is a symbolic link";
          },
          [](const ReferenceSiteNotDirectory &v) {
            return "kit reference site " + shown(v.path) + " is not a directory";
          },
          [](const MissingReferenceConfig &v) {
            return "kit reference configuration " + shown(v.path) + " is missing";
          },
          [](const ReferenceConfigNotFile &v) {
            return "kit reference configuration " + shown(v.path) + " is not a regular file";
          },
          [](const ReadReferenceConfig &v) {
            return "could not read kit reference configuration " + shown(v.path);
          },
          [](const ReferenceConfigDiagnostic &r) { return r.message; },
          [](const MissingSelectionSource &) {
            // Wrapped in std::string because std::visit needs the same return type from every
            // lambda; a bare literal would give const char *.
            return std::string("internal kit selection source was not attached");
          },
          [](const MissingManifestSource &) {
            return std::string("internal kit manifest source was not attached");
          },
          [](const MissingVersionSpan &) {
            return std::string("internal kit version requirement was not attached");
          },
          [](const InvalidRunningVersion &v) {
            return "Zarvo package version " + quoted_form::text(v.version) +
                   " is not valid semantic versioning";
          },
      },
      variant_);
}

// The return types are spelled out because the causes are of different classes, SystemError and
// MessageDiagnostic, and std::visit needs one common pointer type.
const diagnostics::Diagnostic *KitError::cause() const {
  return std::visit(
      Overloaded{
          [](const KitManifestError &e) { return e.cause(); },
          [](const InspectReferenceSite &v) -> const diagnostics::Diagnostic * { return &v.cause; },
          [](const ReadReferenceConfig &v) -> const diagnostics::Diagnostic * { return &v.cause; },
          [](const InvalidRunningVersion &v) -> const diagnostics::Diagnostic * {
            return &v.cause;
          },
          [](const auto &) -> const diagnostics::Diagnostic * { return nullptr; },
      },
      variant_);
}

// Apart from what a manifest error brings along, only the records that point into a configuration
// file have a code. Missing or unreadable reference sites and the internal faults have none.
std::optional<std::string> KitError::code() const {
  return std::visit(
      Overloaded{
          [](const KitManifestError &e) { return e.code(); },
          [](const NameMismatchDiagnostic &) -> std::optional<std::string> {
            return "zarvo::kit::name_mismatch";
          },
          [](const VersionMismatchDiagnostic &) -> std::optional<std::string> {
            return "zarvo::kit::version_mismatch";
          },
          [](const ZarvoVersionMismatchDiagnostic &) -> std::optional<std::string> {
            return "zarvo::kit::zarvo_version_mismatch";
          },
          [](const ExtraDiagnostic &) -> std::optional<std::string> { return "zarvo::kit::extra"; },
          [](const ReferenceConfigDiagnostic &) -> std::optional<std::string> {
            return "zarvo::kit::reference_site";
          },
          [](const auto &) -> std::optional<std::string> { return std::nullopt; },
      },
      variant_);
}

// The advice is fixed for the two version mismatches, and it comes from the record for extra
// settings and the reference configuration. A KitManifestError falls to the last lambda and has no
// help.
std::optional<std::string> KitError::help() const {
  return std::visit(
      Overloaded{
          [](const VersionMismatchDiagnostic &) -> std::optional<std::string> {
            return "install a kit version that satisfies the site requirement, or update the "
                   "authored requirement";
          },
          [](const ZarvoVersionMismatchDiagnostic &) -> std::optional<std::string> {
            return "install a kit release compatible with this Zarvo version, or run a Zarvo "
                   "release compatible with the installed kit";
          },
          [](const ExtraDiagnostic &r) -> std::optional<std::string> { return r.help; },
          [](const ReferenceConfigDiagnostic &r) -> std::optional<std::string> { return r.help; },
          [](const auto &) -> std::optional<std::string> { return std::nullopt; },
      },
      variant_);
}

// KitManifestError needs its own lambda because its source_code is a method and not a field.
const DiagnosticSource *KitError::source_code() const {
  return std::visit(Overloaded{
                        [](const KitManifestError &e) { return e.source_code(); },
                        [](const auto &r) -> const DiagnosticSource * {
                          // Finds the field by name at compile time, so a new record with a
                          // source_code member is covered without a change here.
                          if constexpr (requires { r.source_code; }) {
                            return &r.source_code;
                          } else {
                            return nullptr;
                          }
                        },
                    },
                    variant_);
}

std::optional<std::vector<Label>> KitError::labels() const {
  // The outer visit below chooses the text and this helper finds the span, so the span access is
  // written once. Unlike source_code(), a new record with a span gets no label until the outer
  // visit names it.
  const auto label = [this](std::string text) -> std::optional<std::vector<Label>> {
    return std::visit(
        [&text](const auto &r) -> std::optional<std::vector<Label>> {
          if constexpr (requires { r.span; }) {
            // Only one branch runs for each call, so text is moved from at most once.
            return one_label(std::move(text), r.span);
          } else {
            return std::nullopt;
          }
        },
        variant_);
  };
  return std::visit(
      Overloaded{
          [](const KitManifestError &e) { return e.labels(); },
          [&](const NameMismatchDiagnostic &) { return label("selected kit declared here"); },
          [&](const VersionMismatchDiagnostic &) {
            return label("site kit version requirement declared here");
          },
          [&](const ZarvoVersionMismatchDiagnostic &) {
            return label("kit Zarvo compatibility requirement declared here");
          },
          [&](const ExtraDiagnostic &) { return label("kit setting here"); },
          [&](const ReferenceConfigDiagnostic &) {
            return label("kit reference configuration here");
          },
          [](const auto &) -> std::optional<std::vector<Label>> { return std::nullopt; },
      },
      variant_);
}

// Only a name mismatch concerns two files at once: its main label lies in zarvo.toml and the
// places in kit.toml follow as notes. If the record lists no places, the result is an empty list
// and not nullopt.
std::optional<diagnostics::RelatedList> KitError::related() const {
  const auto *record = std::get_if<NameMismatchDiagnostic>(&variant_);
  if (!record) {
    return std::nullopt;
  }
  diagnostics::RelatedList related;
  for (const ManifestLocation &location : record->manifest) {
    // The view refers to the location inside this error's record, so the returned list must be
    // dropped before the error is.
    related.push_back(std::make_unique<ManifestLocationView>(location));
  }
  return related;
}

} // namespace zarvo::kit
