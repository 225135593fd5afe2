/*
 * Decides whether a named template may be used and exists, turning a refusal into an error that
 * points at the place naming it. TemplateCheck puts a memory of names in front of the plain check.
 */
#include "src/render_site/template_check.h"

#include "vexa/include/registry/lookup.h"

namespace zarvo::render_site {
namespace {

bool in_kit_namespace(const files::TemplateName &name) {
  const std::string &spelling = name.spelling();
  // "kit" and "kit/page.html" belong here; "kitchen.html" does not, as the slash is part of the
  // prefix.
  return spelling == "kit" || spelling.starts_with("kit/");
}

} // namespace

std::expected<void, errors::SiteError>
check_template_exists(const vexa::Vexa &engine, const files::TemplateName &name,
                      const diagnostics::DiagnosticSource &source, diagnostics::Span span) {
  if (!in_kit_namespace(name) && vexa::resolve_template_name(engine, name.spelling())) {
    return {};
  }
  const std::string &spelling = name.spelling();
  return std::unexpected(errors::SiteError(errors::MissingTemplate{
      spelling, source, span, "add " + spelling + " under templates/, or correct this reference"}));
}

std::expected<void, errors::SiteError>
TemplateCheck::check(const files::TemplateName &name, const diagnostics::DiagnosticSource &source,
                     diagnostics::Span span) {
  // The name is remembered before its check, so one that failed returns success when offered
  // again. The caller must act on the first failure.
  if (!checked_.emplace(name.path().generic_string(), name.spelling()).second) {
    return {};
  }
  return check_template_exists(engine_, name, source, span);
}

} // namespace zarvo::render_site
