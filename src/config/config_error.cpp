/*
 * Presents a configuration error as a diagnostic by asking which of three variants it holds. Each
 * part is null or nullopt for the variants that lack it: Read alone has a cause, Missing alone has
 * help, and Invalid alone has a code, source text and a label. For Invalid the headline stays
 * general and the label carries the failing check's message.
 */
#include "src/config/config_error.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/diagnostics/path_display.h"

namespace zarvo::config {
std::string ConfigError::message() const {
  if (const auto *missing = std::get_if<Missing>(&variant_)) {
    return "site configuration " + diagnostics::display_path(missing->path) + " does not exist";
  }
  if (const auto *read = std::get_if<Read>(&variant_)) {
    return "could not read configuration file " + diagnostics::display_path(read->path);
  }
  return "invalid configuration";
}

// The pointer leads into variant_, so it is valid only while this object lives and is not assigned
// to.
const diagnostics::Diagnostic *ConfigError::cause() const {
  const auto *read = std::get_if<Read>(&variant_);
  return read ? &read->source : nullptr;
}

std::optional<std::string> ConfigError::code() const {
  if (std::holds_alternative<Invalid>(variant_)) {
    return "zarvo::config::invalid";
  }
  return std::nullopt;
}

std::optional<std::string> ConfigError::help() const {
  if (std::holds_alternative<Missing>(variant_)) {
    return "create zarvo.toml with [i18n], default_locale, and locale direction tables";
  }
  return std::nullopt;
}

// Borrowed from variant_ like the cause. The span in labels() is a place in this text.
const diagnostics::DiagnosticSource *ConfigError::source_code() const {
  const auto *invalid = std::get_if<Invalid>(&variant_);
  return invalid ? &invalid->diagnostic.source_code : nullptr;
}

std::optional<std::vector<diagnostics::Label>> ConfigError::labels() const {
  const auto *invalid = std::get_if<Invalid>(&variant_);
  if (!invalid) {
    return std::nullopt;
  }
  return std::vector<diagnostics::Label>{
      {invalid->diagnostic.message, invalid->diagnostic.span, false}};
}

std::string ConfigError::debug_form() const {
  if (const auto *missing = std::get_if<Missing>(&variant_)) {
    return "Missing { path: " + quoted_form::path(missing->path.native()) + " }";
  }
  if (const auto *read = std::get_if<Read>(&variant_)) {
    return "Read { path: " + quoted_form::path(read->path.native()) +
           ", source: " + quoted_form::text(read->source.message()) + " }";
  }
  // Missing and Read are ruled out above, so Invalid is what remains. The source is shown by name
  // only, not with its whole text.
  const ConfigDiagnostic &d = std::get<Invalid>(variant_).diagnostic;
  return "Invalid(ConfigDiagnostic { message: " + quoted_form::text(d.message) +
         ", source_code: " + quoted_form::text(d.source_code.name) +
         ", span: SourceSpan { offset: " + std::to_string(d.span.offset) +
         ", length: " + std::to_string(d.span.length) + " } })";
}

} // namespace zarvo::config
