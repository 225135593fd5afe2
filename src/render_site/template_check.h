// The check, before anything renders, that every template a task, a
// taxonomy or the Series names exists: each distinct name once, the first
// place that names it being the one a failure points at.
#pragma once

#include "src/errors/site_error.h"
#include "src/files/logical_path.h"

#include "vexa/include/registry/registry.h"

#include <expected>
#include <set>
#include <string>
#include <utility>

namespace zarvo::render_site {

// A name whose first component is "kit" fails at once: kit templates are
// reached through the kit's own names only. Any other name must resolve in
// the engine. The failure is MissingTemplate at `span` of `source`.
std::expected<void, errors::SiteError>
check_template_exists(const vexa::Vexa &engine, const files::TemplateName &name,
                      const diagnostics::DiagnosticSource &source, diagnostics::Span span);

// Checks each name the first time it is offered.
class TemplateCheck {
public:
  explicit TemplateCheck(const vexa::Vexa &engine) : engine_(engine) {}

  std::expected<void, errors::SiteError> check(const files::TemplateName &name,
                                               const diagnostics::DiagnosticSource &source,
                                               diagnostics::Span span);

private:
  const vexa::Vexa &engine_;
  // By the name as written and its spelling.
  std::set<std::pair<std::string, std::string>> checked_;
};

} // namespace zarvo::render_site
