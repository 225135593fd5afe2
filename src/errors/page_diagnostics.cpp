/*
 * Builds the SiteError values for content definitions that fail to validate or parse. The three
 * PageDiagnostic builders form a chain that ends in build_page_diagnostic_from_string, while TOML
 * parse failures take their own path and have their byte range converted by span_of.
 */
#include "src/errors/page_diagnostics.h"

#include "src/files/diagnostic_source.h"
#include "src/files/relative_path.h"

namespace zarvo::errors {
namespace {

constexpr std::string_view toml = "TOML";

// A range of 4 to 9 gives offset 4 and length 5; 4 to 2 gives length 0. Without the comparison,
// the unsigned subtraction would wrap to a huge length.
diagnostics::Span span_of(const std::optional<TomlReadError::Range> &range) {
  if (!range) {
    return {0, 0};
  }
  return {range->start, range->end < range->start ? 0 : range->end - range->start};
}

} // namespace

SiteError build_page_diagnostic(const std::filesystem::path &shown, std::string_view text,
                                diagnostics::Span span, std::string_view message) {
  return build_page_diagnostic_from_string(shown, text, span, std::string(message));
}

SiteError build_page_diagnostic_from_string(const std::filesystem::path &shown,
                                            std::string_view text, diagnostics::Span span,
                                            std::string message) {
  return PageDiagnostic{shown, std::move(message),
                        files::make_diagnostic_source(shown, std::string(text), toml), span};
}

SiteError build_page_diagnostic_under_root(const std::filesystem::path &root,
                                           const std::filesystem::path &path, std::string_view text,
                                           diagnostics::Span span, std::string_view message) {
  return build_page_diagnostic(files::path_relative_to_root(root, path), text, span, message);
}

SiteError make_toml_diagnostic_source(const std::filesystem::path &path, std::string_view text,
                                      TomlReadError error, const std::filesystem::path &root) {
  // Computed once, so the path in the diagnostic and the name of its source agree.
  const std::filesystem::path shown = files::path_relative_to_root(root, path);
  // The message is moved out of error, which leaves error.range intact for span_of.
  return PageTomlDiagnostic{shown, std::move(error.message),
                            files::make_diagnostic_source(shown, std::string(text), toml),
                            span_of(error.range)};
}

} // namespace zarvo::errors
