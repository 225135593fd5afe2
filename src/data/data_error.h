// The failure of loading a data tree: one variant per kind of fault, each
// with the paths it concerns. It is a diagnostic of its own (the build
// reports it directly); only an invalid file has a code and a source
// excerpt, and the failures of the file system carry their error as cause.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"
#include "src/files/walk_error.h"

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace zarvo::data {

// A data file whose text is not valid in its format.
struct DataDiagnostic {
  std::filesystem::path path; // relative to the site root when below it
  std::string format;         // "TOML" or "JSON"
  std::string message;        // the parser's
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
};

class DataError final : public diagnostics::Diagnostic {
public:
  struct NotDirectory {
    std::filesystem::path path;
  };
  struct Inspect {
    std::filesystem::path path;
    diagnostics::SystemError source;
  };
  struct Walk {
    std::filesystem::path path; // the data directory
    files::WalkError source;
  };
  struct UnsupportedEntry {
    std::filesystem::path path;
  };
  struct DataSymlink {
    std::filesystem::path path;
  };
  struct UnsupportedFormat {
    std::filesystem::path path;
  };
  struct InvalidKey {
    std::filesystem::path path;
  };
  struct NonUtf8Path {
    std::filesystem::path path;
  };
  struct OutsideRoot {
    std::filesystem::path path;
    std::filesystem::path root;
  };
  struct KeyCollision {
    std::filesystem::path first;
    std::filesystem::path second;
  };
  struct Read {
    std::filesystem::path path;
    diagnostics::SystemError source;
  };
  using Invalid = std::unique_ptr<DataDiagnostic>;

  using Variant =
      std::variant<NotDirectory, Inspect, Walk, UnsupportedEntry, DataSymlink, UnsupportedFormat,
                   InvalidKey, NonUtf8Path, OutsideRoot, KeyCollision, Read, Invalid>;

  template <class T>
  requires std::is_constructible_v<Variant, T &&> DataError(T &&value)
      : variant_(std::forward<T>(value)) {}

  const Variant &variant() const { return variant_; }

  // "data path <path> is not a directory", "could not inspect data path
  // <path>", ... with every path shown lossily as UTF-8.
  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;
  // Only an invalid file answers these: "zarvo::data::invalid", its text,
  // and one label with the parser's message at the fault.
  std::optional<std::string> code() const override;
  const diagnostics::DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;

private:
  Variant variant_;
};

} // namespace zarvo::data
