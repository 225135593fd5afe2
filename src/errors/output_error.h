// OutputError: the one error type of the output area. The output plan
// refuses claims through `Claim`; publication reports every failure of
// inspecting, writing, copying and swapping the output folder through the
// other twelve variants. It is a diagnostic of its own (publication
// failures become the build's report as they are) and the SiteError
// variant `Output` answers by asking it.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"
#include "src/errors/claim_error.h"
#include "src/errors/hold.h"

#include <filesystem>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

namespace zarvo::errors {

class OutputError final : public diagnostics::Diagnostic {
public:
  using Path = std::filesystem::path;
  using Os = diagnostics::SystemError;

  // Any failed read, listing, folder creation, write or rename.
  struct Io {
    Path path;
    Os source;
  };
  struct OutputSymlink {
    Path path;
  };
  // A folder between the site root and the output folder is a link.
  struct OutputAncestorSymlink {
    Path path;
  };
  // A step of a quick build's target below the output folder is a link.
  struct OutputTargetSymlink {
    Path path;
  };
  struct OutputNotDirectory {
    Path path;
  };
  struct UnmanagedOutput {
    Path path;
  };
  struct ReservedPath {
    Path path;
  };
  struct InvalidMarker {
    Path path;   // the output folder
    Path marker; // the marker file's path
  };
  struct Copy {
    Path source_path;
    Path output_path;
    Os source;
  };
  struct CopyMetadata {
    Path path;
    Os source;
  };
  // Putting the previous output back after a failed swap failed too.
  struct Restore {
    Path path;
    Os source;
  };
  // The new output is in place, but the previous one could not be removed.
  struct PublishedWithBackup {
    Path output;
    Path backup;
    Os source;
  };

  using Variant =
      std::variant<std::unique_ptr<ClaimError>, Io, OutputSymlink, OutputAncestorSymlink,
                   OutputTargetSymlink, OutputNotDirectory, UnmanagedOutput, ReservedPath,
                   InvalidMarker, Copy, CopyMetadata, Restore, PublishedWithBackup>;

  // Holds `value`; a ClaimError is boxed.
  template <class T>
  requires(!std::is_same_v<std::remove_cvref_t<T>, OutputError>) OutputError(T &&value)
      : variant_(hold_alternative<Variant>(std::forward<T>(value))) {}

  const Variant &variant() const { return variant_; }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;
  // Only a refused claim has a code.
  std::optional<std::string> code() const override;
  std::optional<std::string> help() const override;
  const diagnostics::DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;
  std::optional<diagnostics::RelatedList> related() const override;

private:
  Variant variant_;
};

// "Io { path: ..., source: ... }", "Claim(Collision { ... })", ...
std::string debug_form(const OutputError &error);

} // namespace zarvo::errors
