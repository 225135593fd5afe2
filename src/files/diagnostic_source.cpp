/*
 * Packs a text, its displayed path and a language label into the source that a diagnostic points
 * into; the variant for a root only shortens the path and passes the rest on.
 */
#include "src/files/diagnostic_source.h"

#include "src/diagnostics/path_display.h"
#include "src/files/relative_path.h"

namespace zarvo::files {

diagnostics::DiagnosticSource make_diagnostic_source(const std::filesystem::path &shown,
                                                     std::string text, std::string_view language) {
  // The text is moved in, while the language is copied because a view owns nothing.
  return {std::move(text), diagnostics::display_path(shown), std::string(language)};
}

diagnostics::DiagnosticSource make_diagnostic_source_under_root(const std::filesystem::path &root,
                                                                const std::filesystem::path &path,
                                                                std::string text,
                                                                std::string_view language) {
  return make_diagnostic_source(path_relative_to_root(root, path), std::move(text), language);
}

} // namespace zarvo::files
