// LicensingError: the failures of content licensing (the licence text
// folders, the .license sidecars, the licensing records and the coverage of
// copied assets), with the records that its diagnostics point into. It is a
// diagnostic of its own: the build driver reports a failed licence folder
// scan with it, and the SiteError variant `Licensing` answers by asking it.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"
#include "src/errors/asset_error.h"
#include "src/errors/origins.h"
#include "src/files/walk_error.h"

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::errors {

// A problem with one ".license" sidecar; the excerpt is the sidecar file,
// named by its path relative to the site root.
struct OrphanSidecar {
  std::filesystem::path path;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span; // the first line
};
struct MissingLicenseText {
  std::filesystem::path path;
  std::filesystem::path license_path; // LICENSES/<identifier>.txt, relative to the site root
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span; // the term that needs the text
};
struct InvalidSidecar {
  std::filesystem::path path;
  std::string message;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
  std::string label;
};
using LicensingEntryDiagnostic = std::variant<OrphanSidecar, MissingLicenseText, InvalidSidecar>;

// An invalid licensing declaration, with the earlier declarations it
// conflicts with.
struct DeclarationDiagnostic {
  std::string message;
  diagnostics::SharedSource source_code;
  diagnostics::Span span;
  std::string label;
  std::string help;
  std::vector<DeclarationOrigin> related;
};

struct UncoveredAsset {
  std::filesystem::path source_path; // relative to the site root when below it
  std::filesystem::path output_path;
};
struct UncoveredAssets {
  std::vector<UncoveredAsset> assets;
};
struct CoverageDiagnostic {
  std::string help;
  UncoveredAssets missing;
};

class LicensingError final : public diagnostics::Diagnostic {
public:
  using Path = std::filesystem::path;

  struct Inspect {
    Path path;
    diagnostics::SystemError source;
  };
  struct NotDirectory {
    Path path;
  };
  struct Symlink {
    Path path;
  };
  struct Walk {
    Path path;
    files::WalkError source;
  };
  struct UnsupportedEntry {
    Path path;
  };
  struct InvalidLicenseFile {
    Path path;
  };
  struct ReadSidecar {
    Path path;
    diagnostics::SystemError source;
  };
  struct AssetMetadata {
    Path path;
    diagnostics::SystemError source;
  };
  struct ConfigurationSourceUnavailable {};

  using Variant =
      std::variant<Inspect, NotDirectory, Symlink, Walk, UnsupportedEntry, InvalidLicenseFile,
                   ReadSidecar, std::unique_ptr<LicensingEntryDiagnostic>,
                   std::unique_ptr<DeclarationDiagnostic>, std::unique_ptr<CoverageDiagnostic>,
                   AssetMetadata, AssetError, ConfigurationSourceUnavailable>;

  // Holds `value`; records and sidecar diagnostics are boxed.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, LicensingError>) LicensingError(T &&value)
      : variant_(hold(std::forward<T>(value))) {}

  const Variant &variant() const { return variant_; }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;
  std::optional<std::string> code() const override;
  std::optional<std::string> help() const override;
  const diagnostics::DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;
  std::optional<diagnostics::RelatedList> related() const override;

private:
  template <class T> static Variant hold(T &&value) {
    using Plain = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<Plain, OrphanSidecar> ||
                  std::is_same_v<Plain, MissingLicenseText> ||
                  std::is_same_v<Plain, InvalidSidecar>) {
      return std::make_unique<LicensingEntryDiagnostic>(std::forward<T>(value));
    } else if constexpr (std::is_same_v<Plain, DeclarationDiagnostic> ||
                         std::is_same_v<Plain, CoverageDiagnostic>) {
      return std::make_unique<Plain>(std::forward<T>(value));
    } else {
      return Variant(std::in_place_type<Plain>, std::forward<T>(value));
    }
  }

  Variant variant_;
};

// "copied assets are missing required licensing declarations:" and, for
// each asset, "\n  <source>\n    publishes as <output>\n".
std::string coverage_message(const UncoveredAssets &missing);

// The message of one sidecar diagnostic.
std::string entry_message(const LicensingEntryDiagnostic &entry);

// "Inspect { path: ..., source: ... }", "Detailed(OrphanSidecar { ... })", ...
std::string debug_form(const LicensingError &error);

} // namespace zarvo::errors
