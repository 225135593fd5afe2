// The checks that every template passes before it is compiled: the reserved
// kit namespace, collisions by Unicode normalisation, references between
// root and kit templates, and the reserved kit-private asset function. They
// work on raw text, so they run, and report, before any syntax error could.
#pragma once

#include "src/errors/template_error.h"
#include "src/template/sources/kit_templates.h"
#include "src/template/sources/template_sources.h"

#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace zarvo::templates {

struct CheckedTemplateSources {
  // Every root and kit template: its text as read, named by its path below
  // the site root, language "Vexa".
  std::map<TemplateName, diagnostics::DiagnosticSource> sources;
  // The text to compile instead, for each kit template whose asset() calls
  // were turned into __a__() calls (same length, so offsets still match).
  std::map<TemplateName, std::string> rewritten_texts;
  std::map<TemplateName, bool> from_kit;
};

// Gathers and checks the root templates of `templates_dir` and, with a kit,
// its templates, in this order: reserved namespace, kit names, declared
// public templates, normalisation collisions, reading (with the kit's asset
// rewriting), then per template in name order the reserved __a__ call of a
// root template and each reference in source order. The first failure wins.
std::expected<CheckedTemplateSources, errors::TemplateError>
check_template_references(const std::filesystem::path &templates_dir, const KitTemplates *kit,
                          const std::filesystem::path &site_root);

// The Detailed error of stage "reference" labelled "template reference
// here" at `span` of `source`.
errors::TemplateError reference_diagnostic(std::string_view template_name,
                                           const diagnostics::DiagnosticSource &source,
                                           diagnostics::Span span, std::string message,
                                           std::optional<std::string> help);

} // namespace zarvo::templates
