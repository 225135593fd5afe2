// The raw [markdown] table of zarvo.toml with its sub-tables highlighting
// (and its theme), tables and margin_footnotes. Each sub-table is either
// absent or complete; repeats and combinations are judged by validation.
#pragma once

#include "src/config/parse/enums.h"
#include "src/config/parse/read_error.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvo::config {

struct RawHighlightingTheme {
  Spanned<std::string> light;
  Spanned<std::string> dark;
};

struct RawHighlightingConfig {
  Spanned<std::string> stylesheet;
  RawHighlightingTheme theme;
  MissingLanguagePolicy missing_language = MissingLanguagePolicy::error;
};

struct RawTablesConfig {
  Spanned<std::string> scroll_message;
};

struct RawMarginFootnotesConfig {
  Spanned<std::string> marker_message;
};

struct RawMarkdownConfig {
  // In the written order, repeats kept; the span is the array's (empty when
  // the key is absent).
  Spanned<std::vector<MarkdownExtension>> extensions;
  MathMode math = MathMode::off;
  std::optional<RawHighlightingConfig> highlighting;
  std::optional<RawTablesConfig> tables;
  std::optional<RawMarginFootnotesConfig> margin_footnotes;
};

ReadResult<RawMarkdownConfig> read_raw_markdown_table(const toml::Value &value);

} // namespace zarvo::config
