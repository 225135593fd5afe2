// The failure of loading a declared content file: the file could not be
// read, or its content is not valid in its format.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace zarvo::errors {

// Reading the file at `path` failed (text that is not UTF-8 included).
struct ContentRead {
  std::filesystem::path path;
  diagnostics::SystemError source;
};

// A content file whose text is not valid in its format.
struct ContentDiagnostic {
  std::filesystem::path path; // relative to the site root when below it
  std::string_view format;    // "TOML", "JSON" or "segmented text"
  std::string message;
  diagnostics::DiagnosticSource source_code; // named like `path`, labelled `format`
  diagnostics::Span span;
};

struct ContentError {
  std::variant<ContentRead, std::unique_ptr<ContentDiagnostic>> failure;
};

std::string debug_form(const ContentError &error);

} // namespace zarvo::errors
