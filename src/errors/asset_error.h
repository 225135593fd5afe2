// AssetError: the failures of listing the selected kit's assets, of the
// asset catalogue (collecting and loading its files), of attaching
// licensing to it and of reading an asset for its integrity value. It is a
// diagnostic of its own (the kit listing's failures become the build's
// report as they are) and the SiteError variant `Asset` answers by asking
// it. Only `Kit` has a code, a source text and a label.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"
#include "src/errors/hold.h"
#include "src/files/walk_error.h"

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

namespace zarvo::errors {

// An invalid public asset declaration of a kit manifest; labelled "declared
// public asset here" at the declaration.
struct KitAssetDiagnostic {
  std::string message;
  diagnostics::DiagnosticSource source_code; // the kit manifest
  diagnostics::Span span;
};

class AssetError final : public diagnostics::Diagnostic {
public:
  using Path = std::filesystem::path;

  // "could not access asset {path}": an unreadable kit assets folder, an
  // asset whose metadata or bytes cannot be read.
  struct Io {
    Path path;
    diagnostics::SystemError source;
  };
  struct KitWalk {
    Path path; // the kit assets folder
    files::WalkError source;
  };
  struct MissingKitDirectory {
    Path path;
  };
  struct MissingKitManifestSource {};
  struct KitSymlink {
    Path path;
  };
  struct OutsideContent {
    Path path;
    Path root;
  };
  struct NonUtf8Path {
    Path path;
  };
  struct InvalidOutputPath {
    Path asset_path;
    Path output;
    std::string message; // the output path's refusal
  };
  // Two different files would be published at one output path.
  struct OutputCollision {
    Path output;
    Path first;
    Path second;
  };
  // One file would be published at two output paths.
  struct SourceOutputConflict {
    Path asset_path;
    Path first;
    Path second;
  };
  struct UnknownSource {
    Path path;
  };
  struct UnknownOutput {
    Path path;
  };
  struct ExistingLicensing {
    Path path; // the output path
  };

  using Variant =
      std::variant<Io, KitWalk, MissingKitDirectory, MissingKitManifestSource, KitSymlink,
                   std::unique_ptr<KitAssetDiagnostic>, OutsideContent, NonUtf8Path,
                   InvalidOutputPath, OutputCollision, SourceOutputConflict, UnknownSource,
                   UnknownOutput, ExistingLicensing>;

  // Holds `value`; a KitAssetDiagnostic is boxed.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, AssetError>) AssetError(T &&value)
      : variant_(hold_alternative<Variant>(std::forward<T>(value))) {}

  const Variant &variant() const { return variant_; }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;
  std::optional<std::string> code() const override;
  const diagnostics::DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;

private:
  Variant variant_;
};

// "Io { path: ..., source: ... }", "Kit(KitAssetDiagnostic { ... })", ...
std::string debug_form(const AssetError &error);

} // namespace zarvo::errors
