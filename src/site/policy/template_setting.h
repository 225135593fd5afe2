// The template a page renders with, written in the page or inherited from
// a directory descriptor's `pages` table.
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/files/logical_path.h"
#include "src/site/metadata/definition_text.h"

#include "lib/toml/document.h"

#include <expected>
#include <variant>

namespace zarvo::site {

struct TemplateChoice {
  files::TemplateName name;
  diagnostics::Span span;
};

// `template = false`: the page does not render.
struct TemplateDisabled {};

using TemplateSetting = std::variant<TemplateChoice, TemplateDisabled>;

// A string that is a logical path names a template (whether it exists is
// checked later); other strings fail with "template names must be non-empty
// relative paths without '.', '..', or backslashes". `false` disables;
// anything else fails with "field `template` must be a template name or
// `false`". Both at the value.
std::expected<TemplateSetting, errors::SiteError> read_template_setting(const toml::Value &value,
                                                                        const DefinitionText &file);

} // namespace zarvo::site
