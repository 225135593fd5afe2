// The failure of setting up syntax highlighting for a build. The build
// driver reports it on its own, not through the site error:
//   Highlighter  "could not initialize syntax highlighting: {error}", caused
//                by the highlighter's error; nothing else
//   Config       "invalid syntax-highlighting configuration: {message}",
//                code zarvo::markdown::highlighting_config, zarvo.toml with
//                one label at the offending setting, and a help line
#pragma once

#include "lib/textmate/error.h"
#include "src/diagnostics/diagnostic.h"

#include <string>
#include <variant>

namespace zarvo::markdown {

class HighlightingConfigError final : public diagnostics::Diagnostic {
public:
  struct Highlighter {
    textmate::Error source;
  };
  struct Config {
    std::string message; // the highlighter's error text
    diagnostics::DiagnosticSource source_code;
    diagnostics::Span span;
    std::string help;
  };
  using Variant = std::variant<Highlighter, Config>;

  explicit HighlightingConfigError(Variant variant);

  const Variant &variant() const { return variant_; }

  std::string message() const override;
  const diagnostics::Diagnostic *cause() const override { return cause_.get(); }
  std::optional<std::string> code() const override;
  std::optional<std::string> help() const override;
  const diagnostics::DiagnosticSource *source_code() const override;
  std::optional<std::vector<diagnostics::Label>> labels() const override;

private:
  Variant variant_;
  // The highlighter's error as a diagnostic, for the Highlighter variant.
  std::shared_ptr<const diagnostics::Diagnostic> cause_;
};

} // namespace zarvo::markdown
