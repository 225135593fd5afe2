// DeployError: why the deploy/ folder could not be collected. A diagnostic
// with a message and, for Inspect and Walk, a cause; no code, help or
// labels. The build driver reports it as it is.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"
#include "src/files/walk_error.h"

#include <filesystem>
#include <string>
#include <variant>

namespace zarvo::deploy {

class DeployError final : public diagnostics::Diagnostic {
public:
  using Path = std::filesystem::path;

  struct Inspect {
    Path path; // the deploy folder
    diagnostics::SystemError source;
  };
  struct NotDirectory {
    Path path;
  };
  struct Symlink {
    Path path; // the deploy folder or an entry below it
  };
  struct Walk {
    Path path; // the deploy folder
    files::WalkError source;
  };
  struct UnsupportedEntry {
    Path path;
  };
  struct OutsideRoot {
    Path path;
    Path root;
  };
  struct NonUtf8Path {
    Path path;
  };
  struct InvalidOutputPath {
    Path source_path;
    Path output;         // the file's path relative to the deploy folder
    std::string message; // the output path's refusal
  };

  using Variant = std::variant<Inspect, NotDirectory, Symlink, Walk, UnsupportedEntry, OutsideRoot,
                               NonUtf8Path, InvalidOutputPath>;

  template <class T>
  requires std::is_constructible_v<Variant, T &&> DeployError(T &&value)
      : variant_(std::forward<T>(value)) {}

  const Variant &variant() const { return variant_; }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;

private:
  Variant variant_;
};

// "Inspect { path: ..., source: ... }" and likewise.
std::string debug_form(const DeployError &error);

} // namespace zarvo::deploy
