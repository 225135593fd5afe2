// The validated [markdown] table: the settings of the Markdown renderer.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/raw_markdown.h"
#include "src/output/output_path.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvo::config {

// A Fluent message ID written in zarvo.toml, kept exactly as written, with
// where it was written so that a message missing for some locale can be
// shown in place.
struct ConfiguredMessage {
  std::string id{};
  std::optional<diagnostics::DiagnosticSource> source{}; // filled by load_site_config
  diagnostics::Span span{};
};

// [markdown.highlighting]. The theme names are checked against the
// highlighter's themes when highlighting is set up.
struct HighlightingSettings {
  output::OutputPath stylesheet; // below the output folder
  std::string light{};
  std::string dark{};
  std::optional<diagnostics::DiagnosticSource> source{}; // filled by load_site_config
  diagnostics::Span stylesheet_span{};
  diagnostics::Span light_span{};
  diagnostics::Span dark_span{};
  MissingLanguagePolicy missing_language = MissingLanguagePolicy::error;
};

struct MarkdownConfig {
  // Enabled extensions in declaration order (tables, strikethrough,
  // task_lists, footnotes), each once.
  std::vector<MarkdownExtension> extensions{};
  MathMode math = MathMode::off;
  std::optional<HighlightingSettings> highlighting{};
  std::optional<ConfiguredMessage> tables{};           // markdown.tables.scroll_message
  std::optional<ConfiguredMessage> margin_footnotes{}; // markdown.margin_footnotes.marker_message
};

// The checks in order: extensions (no repeats), the tables message (which
// needs the tables extension), the highlighting stylesheet path, the
// margin-footnote message.
Checked<MarkdownConfig> validate_markdown_config(const RawMarkdownConfig &raw);

// A message ID must hold more than white space; `key` names it in
// "{key} must not be empty".
Checked<ConfiguredMessage> validate_configured_message(const Spanned<std::string> &raw,
                                                       std::string_view key);

} // namespace zarvo::config
