#include "src/config/config_error.h"

#include "src/site/path_display.h"
#include "src/site/quoted.h"

namespace zarvo::config {
namespace {

template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };

} // namespace

std::string ConfigError::message() const {
  return std::visit(Overloaded{
                        [](const Missing &e) {
                          return "site configuration " + site::display_path(e.path) +
                                 " does not exist";
                        },
                        [](const Read &e) {
                          return "could not read configuration file " + site::display_path(e.path);
                        },
                        [](const Invalid &) { return std::string("invalid configuration"); },
                    },
                    variant_);
}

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
  const auto path_form = [](const std::filesystem::path &path) {
    return site::quoted_path(path.native());
  };
  return std::visit(
      Overloaded{
          [&](const Missing &e) { return "Missing { path: " + path_form(e.path) + " }"; },
          [&](const Read &e) {
            return "Read { path: " + path_form(e.path) +
                   ", source: " + site::quoted_text(e.source.message()) + " }";
          },
          [](const Invalid &e) {
            const ConfigDiagnostic &d = e.diagnostic;
            return "Invalid(ConfigDiagnostic { message: " + site::quoted_text(d.message) +
                   ", source_code: " + site::quoted_text(d.source_code.name) +
                   ", span: SourceSpan { offset: " + std::to_string(d.span.offset) +
                   ", length: " + std::to_string(d.span.length) + " } })";
          },
      },
      variant_);
}

} // namespace zarvo::config
