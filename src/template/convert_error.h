// Turning an error of the template engine into the site's TemplateError:
// where the error can be tied to one of the site's template sources, a
// diagnostic with a labelled span in that source; otherwise the engine's
// error wrapped with a one-line message.
#pragma once

#include "src/errors/template_error.h"
#include "src/files/logical_path.h"

#include <map>
#include <optional>
#include <string_view>

namespace zarvo::templates {

// Every template's source by the spelling of its name.
using TemplateSources = std::map<std::string, diagnostics::DiagnosticSource, std::less<>>;

// The rules in order: a missing parent (stage "template inheritance",
// labelled at the parent's name in the child's extends tag); a syntax or
// rendering report, or the first of the reports that finalisation gathered,
// that names a known template (labelled at its span, with
// the site.origin hint for url and absolute_url when no origin is
// configured); else Render (stage "render") or Load (any other stage).
// With a task label the diagnostic says " (while rendering <label>)".
errors::TemplateError convert_template_error(std::string_view stage, std::string_view template_text,
                                             const TemplateSources &sources, vexa::Error error,
                                             std::optional<std::string_view> task_label,
                                             bool site_origin_configured);

} // namespace zarvo::templates
