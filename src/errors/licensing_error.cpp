/*
 * Answers the diagnostic questions about a licensing failure: message, cause, code, help, source,
 * labels, related origins and debug text. The error is a variant whose larger records are boxed.
 * Message and debug form visit it and pick a text or form overload by type, while most other
 * accessors test for the few alternatives that have something to say and otherwise return nothing.
 * A wrapped AssetError answers for itself in several of them. Sources and causes are returned as
 * plain pointers, so the error must outlive their use.
 */
#include "src/errors/licensing_error.h"

#include "src/diagnostics/path_display.h"
#include "src/errors/debug_form.h"

namespace zarvo::errors {
namespace {

using diagnostics::display_path;
using diagnostics::Label;

// Merges several lambdas into one visitor by bringing all their call operators into one overload
// set.
template <class... F> struct Overloaded : F... { using F::operator()...; };
// The deduction guide lets Overloaded{...} take its template arguments from the lambdas, whose
// types cannot be written out.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// The underlying error is left out of the text, as it is for Walk, ReadSidecar and AssetMetadata;
// cause() hands it on instead.
std::string text(const LicensingError::Inspect &v) {
  return "could not inspect license directory " + diagnostics::display_path(v.path);
}
std::string text(const LicensingError::NotDirectory &v) {
  return "license directory " + diagnostics::display_path(v.path) + " is not a directory";
}
std::string text(const LicensingError::Symlink &v) {
  return "license path " + diagnostics::display_path(v.path) + " is a symbolic link";
}
std::string text(const LicensingError::Walk &v) {
  return "could not walk license directory " + diagnostics::display_path(v.path);
}
std::string text(const LicensingError::UnsupportedEntry &v) {
  return "license path " + diagnostics::display_path(v.path) + " is not a regular file";
}
std::string text(const LicensingError::InvalidLicenseFile &v) {
  return "license file " + diagnostics::display_path(v.path) +
         " must be a direct `.txt` file named after an SPDX identifier or LicenseRef";
}
std::string text(const LicensingError::ReadSidecar &v) {
  return "could not read licensing sidecar " + diagnostics::display_path(v.path);
}
// The record is itself a variant, so the wording is chosen by a second visit inside entry_message.
// The box must not be null.
std::string text(const std::unique_ptr<LicensingEntryDiagnostic> &v) {
  return entry_message(*v);
}
std::string text(const std::unique_ptr<DeclarationDiagnostic> &v) {
  return v->message;
}
// The list of uncovered assets is part of the message itself, as this record has no source or
// label in which to show them.
std::string text(const std::unique_ptr<CoverageDiagnostic> &v) {
  return coverage_message(v->missing);
}
std::string text(const LicensingError::AssetMetadata &v) {
  return "could not inspect asset " + diagnostics::display_path(v.path) +
         " declared by a licensing sidecar";
}
// The asset error's message is used unchanged, without adding that it came from licensing.
std::string text(const AssetError &v) {
  return v.message();
}
std::string text(const LicensingError::ConfigurationSourceUnavailable &) {
  return "licensing configuration source was unavailable during resolution";
}

std::string form(const LicensingError::Inspect &v) {
  return DebugStruct("Inspect").field("path", v.path).field("source", v.source).finish();
}
// Alternatives whose debug form shows nothing but a path share path_form and differ only in the
// name they pass.
std::string form(const LicensingError::NotDirectory &v) {
  return path_form("NotDirectory", v.path);
}
std::string form(const LicensingError::Symlink &v) {
  return path_form("Symlink", v.path);
}
// The source is formatted by its own debug_form and goes in through raw_field, unlike the sources
// of Inspect, ReadSidecar and AssetMetadata, which field takes directly.
std::string form(const LicensingError::Walk &v) {
  return DebugStruct("Walk")
      .field("path", v.path)
      .raw_field("source", debug_form(v.source))
      .finish();
}
std::string form(const LicensingError::UnsupportedEntry &v) {
  return path_form("UnsupportedEntry", v.path);
}
std::string form(const LicensingError::InvalidLicenseFile &v) {
  return path_form("InvalidLicenseFile", v.path);
}
std::string form(const LicensingError::ReadSidecar &v) {
  return DebugStruct("ReadSidecar").field("path", v.path).field("source", v.source).finish();
}
// Two levels are shown: the entry's own record inside, and Detailed as the name of the licensing
// alternative around it.
std::string form(const std::unique_ptr<LicensingEntryDiagnostic> &v) {
  const std::string inner = std::visit(Overloaded{
                                           [](const OrphanSidecar &r) {
                                             return DebugStruct("OrphanSidecar")
                                                 .field("path", r.path)
                                                 .field("source_code", r.source_code)
                                                 .field("span", r.span)
                                                 .finish();
                                           },
                                           [](const MissingLicenseText &r) {
                                             return DebugStruct("MissingLicenseText")
                                                 .field("path", r.path)
                                                 .field("license_path", r.license_path)
                                                 .field("source_code", r.source_code)
                                                 .field("span", r.span)
                                                 .finish();
                                           },
                                           [](const InvalidSidecar &r) {
                                             return DebugStruct("InvalidSidecar")
                                                 .field("path", r.path)
                                                 .field("message", r.message)
                                                 .field("source_code", r.source_code)
                                                 .field("span", r.span)
                                                 .field("label", r.label)
                                                 .finish();
                                           },
                                       },
                                       *v);
  return debug_tuple("Detailed", inner);
}
// The record is written out under its type name and then wrapped in the alternative's name, giving
// Declaration around DeclarationDiagnostic.
std::string form(const std::unique_ptr<DeclarationDiagnostic> &v) {
  return debug_tuple("Declaration", DebugStruct("DeclarationDiagnostic")
                                        .field("message", v->message)
                                        .field("source_code", v->source_code)
                                        .field("span", v->span)
                                        .field("label", v->label)
                                        .field("help", v->help)
                                        .field("related", v->related)
                                        .finish());
}
// Not an alternative of the error; this overload serves the list in the coverage form below.
std::string form(const UncoveredAsset &v) {
  return DebugStruct("UncoveredAsset")
      .field("source_path", v.source_path)
      .field("output_path", v.output_path)
      .finish();
}
std::string form(const std::unique_ptr<CoverageDiagnostic> &v) {
  std::string list = "[";
  for (const UncoveredAsset &asset : v->missing.assets) {
    // The list starts as "[" with size 1, so the first asset gets no separator and later ones get
    // ", ". Two assets A and B give "[A", then "[A, B", and the bracket added below closes it; no
    // assets give "[]".
    list += (list.size() > 1 ? ", " : "") + form(asset);
  }
  return debug_tuple("Coverage",
                     DebugStruct("CoverageDiagnostic")
                         .field("help", v->help)
                         .raw_field("missing", debug_tuple("UncoveredAssets", list + "]"))
                         .finish());
}
std::string form(const LicensingError::AssetMetadata &v) {
  return DebugStruct("AssetMetadata").field("path", v.path).field("source", v.source).finish();
}
// The asset error keeps its full debug form, with Asset wrapped around it.
std::string form(const AssetError &v) {
  return debug_tuple("Asset", debug_form(v));
}
std::string form(const LicensingError::ConfigurationSourceUnavailable &) {
  return "ConfigurationSourceUnavailable";
}

// Lets callers name the record type without its unique_ptr. The result is null when the variant
// holds something else, so a single if can both test and bind. The pointer is borrowed from the
// variant.
template <class T> const T *boxed(const LicensingError::Variant &variant) {
  const auto *box = std::get_if<std::unique_ptr<T>>(&variant);
  return box ? box->get() : nullptr;
}

// The first two lambdas build a std::string explicitly because std::visit needs one return type
// for all of them, and the last one returns the record's own label as a string.
std::string entry_label(const LicensingEntryDiagnostic &entry) {
  return std::visit(Overloaded{
                        [](const OrphanSidecar &) {
                          return std::string("this sidecar must be adjacent to a copied asset");
                        },
                        [](const MissingLicenseText &) {
                          return std::string("this SPDX identifier needs a matching license text");
                        },
                        [](const InvalidSidecar &r) { return r.label; },
                    },
                    entry);
}

} // namespace

std::string coverage_message(const UncoveredAssets &missing) {
  std::string message = "copied assets are missing required licensing declarations:";
  for (const UncoveredAsset &asset : missing.assets) {
    // Each asset adds a line break before and after its two lines, so a blank line separates
    // neighbouring assets and the message ends in a line break. With no assets only the heading
    // remains.
    message += "\n  " + diagnostics::display_path(asset.source_path) + "\n    publishes as " +
               diagnostics::display_path(asset.output_path) + "\n";
  }
  return message;
}

// Visits the entry's three records; a new record type needs a lambda here and in entry_label, as
// well as in the debug form.
std::string entry_message(const LicensingEntryDiagnostic &entry) {
  return std::visit(Overloaded{
                        [](const OrphanSidecar &r) {
                          return "licensing sidecar " + diagnostics::display_path(r.path) +
                                 " has no copied asset sibling";
                        },
                        [](const MissingLicenseText &r) {
                          return "licensing sidecar " + diagnostics::display_path(r.path) +
                                 " refers to missing license text " +
                                 diagnostics::display_path(r.license_path);
                        },
                        [](const InvalidSidecar &r) {
                          return "invalid licensing sidecar " + diagnostics::display_path(r.path) +
                                 ": " + r.message;
                        },
                    },
                    entry);
}

// Each alternative needs a text overload for this to compile. Boxed records arrive as their
// unique_ptr, which is why those overloads take the box.
std::string LicensingError::message() const {
  return std::visit([](const auto &v) { return text(v); }, variant_);
}

// The return types are spelled out because the sources can differ in type while std::visit needs
// one common type. The generic lambda is the fallback: overload resolution prefers an exact
// non-template match, so it only takes alternatives not listed before it. A new alternative with a
// source therefore compiles without a lambda but reports no cause.
const diagnostics::Diagnostic *LicensingError::cause() const {
  return std::visit(
      Overloaded{
          [](const Inspect &v) -> const diagnostics::Diagnostic * { return &v.source; },
          [](const Walk &v) -> const diagnostics::Diagnostic * { return &v.source; },
          [](const ReadSidecar &v) -> const diagnostics::Diagnostic * { return &v.source; },
          [](const AssetMetadata &v) -> const diagnostics::Diagnostic * { return &v.source; },
          [](const AssetError &v) { return v.cause(); },
          [](const auto &) -> const diagnostics::Diagnostic * { return nullptr; },
      },
      variant_);
}

// Declaration and coverage records have fixed codes, and an asset error supplies its own.
// Everything else, sidecar entries included, has no code.
std::optional<std::string> LicensingError::code() const {
  if (boxed<DeclarationDiagnostic>(variant_)) {
    return "zarvo::licensing::declaration";
  }
  if (boxed<CoverageDiagnostic>(variant_)) {
    return "zarvo::licensing::coverage";
  }
  if (const auto *asset = std::get_if<AssetError>(&variant_)) {
    return asset->code();
  }
  return std::nullopt;
}

// Only the declaration and coverage records supply help, each from its own field.
std::optional<std::string> LicensingError::help() const {
  if (const auto *record = boxed<DeclarationDiagnostic>(variant_)) {
    return record->help;
  }
  if (const auto *record = boxed<CoverageDiagnostic>(variant_)) {
    return record->help;
  }
  return std::nullopt;
}

// Null means there is nothing to quote, as for a coverage failure or a plain path problem.
const diagnostics::DiagnosticSource *LicensingError::source_code() const {
  if (const auto *record = boxed<DeclarationDiagnostic>(variant_)) {
    // The declaration holds its source through a smart pointer; get() passes on the address
    // without sharing ownership.
    return record->source_code.get();
  }
  if (const auto *entry = boxed<LicensingEntryDiagnostic>(variant_)) {
    // The three entry records hold their source as a direct member of the same type, so one
    // generic lambda serves them all. The address leads into the boxed record and lasts as long as
    // that does.
    return std::visit([](const auto &r) { return &r.source_code; }, *entry);
  }
  if (const auto *asset = std::get_if<AssetError>(&variant_)) {
    return asset->source_code();
  }
  return nullptr;
}

// The alternatives that yield labels are the same ones that source_code() handles, so a label's
// span has a source to refer to. Keep the two in step when adding an alternative.
std::optional<std::vector<Label>> LicensingError::labels() const {
  if (const auto *record = boxed<DeclarationDiagnostic>(variant_)) {
    return std::vector<Label>{{record->label, record->span, false}};
  }
  if (const auto *entry = boxed<LicensingEntryDiagnostic>(variant_)) {
    // Each entry record has a span, so this visit is generic, while the label text depends on the
    // record and comes from entry_label.
    const diagnostics::Span span = std::visit([](const auto &r) { return r.span; }, *entry);
    return std::vector<Label>{{entry_label(*entry), span, false}};
  }
  if (const auto *asset = std::get_if<AssetError>(&variant_)) {
    return asset->labels();
  }
  return std::nullopt;
}

// Origins are taken from a declaration's record alone; any other alternative gives nullopt.
std::optional<diagnostics::RelatedList> LicensingError::related() const {
  const auto *record = boxed<DeclarationDiagnostic>(variant_);
  if (!record) {
    return std::nullopt;
  }
  return present_origins(record->related);
}

// Shows the alternative without an outer name for the licensing area. Like message(), it needs an
// overload for each alternative, here of form.
std::string debug_form(const LicensingError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.variant());
}

} // namespace zarvo::errors
