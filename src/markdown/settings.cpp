/*
 * Maps the Markdown configuration to the feature flags, and those to the options the CommonMark
 * parser takes.
 */
#include "src/markdown/settings.h"

namespace zarvo::markdown {

MarkdownFeatures features_of(const config::MarkdownConfig &config) {
  MarkdownFeatures features;
  // Flags start out false, so an extension that is not listed stays off, and one listed twice
  // changes nothing.
  for (config::MarkdownExtension extension : config.extensions) {
    switch (extension) {
    case config::MarkdownExtension::tables:
      features.tables = true;
      break;
    case config::MarkdownExtension::strikethrough:
      features.strikethrough = true;
      break;
    case config::MarkdownExtension::task_lists:
      features.task_lists = true;
      break;
    case config::MarkdownExtension::footnotes:
      features.footnotes = true;
      break;
    }
  }
  features.math = config.math;
  return features;
}

commonmark::Options parser_options(const MarkdownFeatures &features) {
  commonmark::Options options;
  options.tables = features.tables;
  options.strikethrough = features.strikethrough;
  options.task_lists = features.task_lists;
  options.footnotes = features.footnotes;
  // The parser learns only whether math is on; which mode it is stays in the features.
  options.math = features.math != config::MathMode::off;
  return options;
}

} // namespace zarvo::markdown
