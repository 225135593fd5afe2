// The error of loading the site configuration, as the one diagnostic of a
// failed build:
//   Missing  "site configuration {path} does not exist", with a help line
//   Read     "could not read configuration file {path}", caused by the
//            system error
//   Invalid  "invalid configuration", code zarvo::config::invalid, with
//            zarvo.toml and one label: the failing check's message at its
//            place
#pragma once

#include "src/diagnostics/diagnostic.h"
#include "src/diagnostics/system_error.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <variant>

namespace zarvo::config {

// One configuration failure: the message, the configuration text (named
// relative to the site root, language "TOML") and the place.
struct ConfigDiagnostic {
  std::string message;
  diagnostics::DiagnosticSource source_code;
  diagnostics::Span span;
};

class ConfigError final : public diagnostics::Diagnostic {
public:
  struct Missing {
    std::filesystem::path path;
  };
  struct Read {
    std::filesystem::path path;
    diagnostics::SystemError source;
  };
  struct Invalid {
    ConfigDiagnostic diagnostic;
  };
  using Variant = std::variant<Missing, Read, Invalid>;

  explicit ConfigError(Variant variant) : variant_(std::move(variant)) {}

  const Variant &variant() const { return variant_; }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override;
  std::optional<std::string> code() const override;
  std::optional<std::string> help() const override;
  const diagnostics::DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;

  // The developer-facing form: the variant with its fields.
  std::string debug_form() const;

private:
  Variant variant_;
};

} // namespace zarvo::config
