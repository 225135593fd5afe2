/*
 * Answers the diagnostic interface from whichever alternative the variant holds. The constructor
 * prepares the cause once, and the accessors test for Config, which alone supplies a code, help,
 * source and label.
 */
#include "src/markdown/highlighting_config_error.h"

namespace zarvo::markdown {

HighlightingConfigError::HighlightingConfigError(Variant variant) : variant_(std::move(variant)) {
  // Reads the member, since the parameter has been moved from. Storing the cause lets cause()
  // return a pointer that stays valid as long as this error holds it.
  if (const auto *h = std::get_if<Highlighter>(&variant_)) {
    cause_ = std::make_shared<diagnostics::MessageDiagnostic>(h->source.message());
  }
}

std::string HighlightingConfigError::message() const {
  if (const auto *config = std::get_if<Config>(&variant_)) {
    return "invalid syntax-highlighting configuration: " + config->message;
  }
  // Config was ruled out above, so the Highlighter alternative is the one left.
  return "could not initialize syntax highlighting: " +
         std::get<Highlighter>(variant_).source.message();
}

std::optional<std::string> HighlightingConfigError::code() const {
  if (std::holds_alternative<Config>(variant_)) {
    return "zarvo::markdown::highlighting_config";
  }
  return std::nullopt;
}

std::optional<std::string> HighlightingConfigError::help() const {
  if (const auto *config = std::get_if<Config>(&variant_)) {
    return config->help;
  }
  return std::nullopt;
}

const diagnostics::DiagnosticSource *HighlightingConfigError::source_code() const {
  const auto *config = std::get_if<Config>(&variant_);
  // Points into variant_, so the caller may use it only while this error lives.
  return config ? &config->source_code : nullptr;
}

std::optional<std::vector<diagnostics::Label>> HighlightingConfigError::labels() const {
  if (const auto *config = std::get_if<Config>(&variant_)) {
    return std::vector<diagnostics::Label>{
        {"invalid highlighting configuration here", config->span, false}};
  }
  return std::nullopt;
}

} // namespace zarvo::markdown
