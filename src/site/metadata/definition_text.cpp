/*
 * Builds the failure that the metadata readers return, joining the path and text borrowed in
 * DefinitionText with a TOML span converted for diagnostics.
 */
#include "src/site/metadata/definition_text.h"

#include "src/config/failure.h"
#include "src/errors/page_diagnostics.h"

namespace zarvo::site {

errors::SiteError invalid_setting(const DefinitionText &file, toml::Span span,
                                  std::string message) {
  return errors::build_page_diagnostic_from_string(file.shown, file.text, config::to_span(span),
                                                   std::move(message));
}

} // namespace zarvo::site
