// KitError: every failure of loading the selected kit, with the records its
// diagnostics point into. KitManifestError, its first variant, holds the
// failures of finding and reading kit.toml. Both are diagnostics of their
// own; the build driver reports them as they are.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"
#include "src/kit/extra/check.h"

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace zarvo::kit {

using diagnostics::DiagnosticSource;
using diagnostics::Span;
using diagnostics::SystemError;
using Path = std::filesystem::path;

// A bad value in kit.toml: labelled "invalid kit manifest value".
struct ManifestDiagnostic {
  std::string message;
  DiagnosticSource source_code; // kit.toml
  Span span;
};

// A place in kit.toml that a related diagnostic shows.
struct ManifestLocation {
  DiagnosticSource source_code;
  Span span;
  std::string label;
};

struct NameMismatchDiagnostic {
  std::string selected_name;
  std::string manifest_name;
  DiagnosticSource source_code; // zarvo.toml
  Span span;                    // of the selected name
  std::vector<ManifestLocation> manifest;
};

struct VersionMismatchDiagnostic {
  std::string requirement; // the site's, normalised
  std::string installed;   // the kit's version
  DiagnosticSource source_code;
  Span span;
};

struct ZarvoVersionMismatchDiagnostic {
  std::string requirement; // the kit's `zarvo`, normalised
  std::string running;
  DiagnosticSource source_code; // kit.toml
  Span span;
};

// The reference site's zarvo.toml does not select its kit.
struct ReferenceConfigDiagnostic {
  std::string message;
  DiagnosticSource source_code; // kits/<name>/site/zarvo.toml
  Span span;
  std::string help;
};

class KitManifestError final : public diagnostics::Diagnostic {
public:
  struct MissingPackageRoot {
    Path path;
  };
  struct InspectPackageRoot {
    Path path;
    SystemError cause;
  };
  struct PackageRootSymlink {
    Path path;
  };
  struct PackageRootNotDirectory {
    Path path;
  };
  struct Missing {
    Path path;
  };
  struct InspectManifest {
    Path path;
    SystemError cause;
  };
  struct ManifestSymlink {
    Path path;
  };
  struct ManifestNotFile {
    Path path;
  };
  struct Read {
    Path path;
    SystemError cause;
  };
  using Variant = std::variant<MissingPackageRoot, InspectPackageRoot, PackageRootSymlink,
                               PackageRootNotDirectory, Missing, InspectManifest, ManifestSymlink,
                               ManifestNotFile, Read, ManifestDiagnostic>;

  template <class T>
  requires std::is_constructible_v<Variant, T &&> KitManifestError(T &&value)
      : variant_(std::forward<T>(value)) {
    if (const auto *record = std::get_if<ManifestDiagnostic>(&variant_)) {
      reason_ = std::make_unique<diagnostics::MessageDiagnostic>(record->message);
    }
  }
  const Variant &variant() const { return variant_; }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;
  std::optional<std::string> code() const override;
  const DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;

private:
  Variant variant_;
  // Why a manifest is invalid: the reader's or the check's own message,
  // shown as the cause so that the report says what is wrong.
  std::unique_ptr<diagnostics::MessageDiagnostic> reason_;
};

class KitError final : public diagnostics::Diagnostic {
public:
  struct MissingReferenceSite {
    Path path;
  };
  struct InspectReferenceSite {
    Path path;
    SystemError cause;
  };
  struct ReferenceSiteSymlink {
    Path path;
  };
  struct ReferenceSiteNotDirectory {
    Path path;
  };
  struct MissingReferenceConfig {
    Path path;
  };
  struct ReferenceConfigNotFile {
    Path path;
  };
  struct ReadReferenceConfig {
    Path path;
    SystemError cause;
  };
  // Internal faults that a correct build never shows.
  struct MissingSelectionSource {};
  struct MissingManifestSource {};
  struct MissingVersionSpan {};
  struct InvalidRunningVersion {
    std::string version;
    diagnostics::MessageDiagnostic cause;
  };
  using Variant =
      std::variant<KitManifestError, NameMismatchDiagnostic, VersionMismatchDiagnostic,
                   ZarvoVersionMismatchDiagnostic, ExtraDiagnostic, MissingReferenceSite,
                   InspectReferenceSite, ReferenceSiteSymlink, ReferenceSiteNotDirectory,
                   MissingReferenceConfig, ReferenceConfigNotFile, ReadReferenceConfig,
                   ReferenceConfigDiagnostic, MissingSelectionSource, MissingManifestSource,
                   MissingVersionSpan, InvalidRunningVersion>;

  // Holds `value`, or the manifest error that holds it.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, KitError> &&
           std::is_constructible_v<Variant, T &&>) KitError(T &&value)
      : variant_(std::forward<T>(value)) {}
  template <class T>
  requires(!std::is_constructible_v<Variant, T &&> &&
           std::is_constructible_v<KitManifestError::Variant, T &&>) KitError(T &&value)
      : variant_(KitManifestError(std::forward<T>(value))) {}
  const Variant &variant() const { return variant_; }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;
  std::optional<std::string> code() const override;
  std::optional<std::string> help() const override;
  const DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;
  std::optional<diagnostics::RelatedList> related() const override;

private:
  Variant variant_;
};

} // namespace zarvo::kit
