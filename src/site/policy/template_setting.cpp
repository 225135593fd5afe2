/*
 * Reads a `template` value into a choice that keeps the value's span or into the disabled marker,
 * and turns other input into a site error at the value.
 */
#include "src/site/policy/template_setting.h"

#include "src/config/failure.h"
#include "src/config/series_config.h"

namespace zarvo::site {

std::expected<TemplateSetting, errors::SiteError>
read_template_setting(const toml::Value &value, const DefinitionText &file) {
  if (value.is_string()) {
    auto name = config::parse_config_template_name(value.as_string());
    if (!name) {
      return std::unexpected(invalid_setting(file, value.span(), std::move(name.error())));
    }
    return TemplateChoice{std::move(*name), config::to_span(value.span())};
  }
  // `true` names no template, so it falls through to the error below.
  if (value.is_boolean() && !value.as_boolean()) {
    return TemplateDisabled{};
  }
  return std::unexpected(
      invalid_setting(file, value.span(), "field `template` must be a template name or `false`"));
}

} // namespace zarvo::site
