// What every parse and render of a page's Markdown is configured by: the
// enabled extensions and the math mode of [markdown], and, when
// [markdown.highlighting] is configured, the build's highlighting set-up.
#pragma once

#include "lib/commonmark/options.h"
#include "src/config/markdown_config.h"

#include <memory>

namespace zarvo::markdown {

struct HighlightingSetup;

// The parser features a page's Markdown is read with.
struct MarkdownFeatures {
  bool tables = false;
  bool strikethrough = false;
  bool task_lists = false;
  bool footnotes = false;
  config::MathMode math = config::MathMode::off;
};

MarkdownFeatures features_of(const config::MarkdownConfig &config);

// The parser options of the features: each enabled extension, math unless
// the mode is off, nothing else, with source ranges.
commonmark::Options parser_options(const MarkdownFeatures &features);

// The settings handed to every run of the pass chain.
struct MarkdownRenderSettings {
  MarkdownFeatures features;
  // Present exactly when [markdown.highlighting] is configured.
  std::shared_ptr<const HighlightingSetup> highlighting;
};

} // namespace zarvo::markdown
