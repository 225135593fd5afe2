// Builders of the named source text that a diagnostic points into, for the
// files that content loading reads.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zarvo::files {

// A source named by `shown` (as display_path shows it), owning `text`, with
// a language label for highlighting ("TOML", "JSON").
diagnostics::DiagnosticSource make_diagnostic_source(const std::filesystem::path &shown,
                                                     std::string text, std::string_view language);

// The same, named by `path` relative to `root` (the whole path when it does
// not lie below the root).
diagnostics::DiagnosticSource make_diagnostic_source_under_root(const std::filesystem::path &root,
                                                                const std::filesystem::path &path,
                                                                std::string text,
                                                                std::string_view language);

} // namespace zarvo::files
