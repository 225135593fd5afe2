/*
 * Turns the raw [markdown] tables into checked settings, stopping at the first failure, which
 * carries the span of the offending text. The work runs from validate_markdown_config down to a
 * helper for each kind of value, and store either puts a helper's result into the config or hands
 * back its failure. Spans are copied here, while `source` stays empty until load_site_config
 * attaches the configuration text.
 */
#include "src/config/markdown_config.h"

#include "lib/ascii/ascii.h"
#include "src/config/detail/path_split.h"
#include "src/config/names.h"
#include "src/config/output_path.h"
#include "src/files/logical_path.h"

#include <algorithm>

namespace zarvo::config {
namespace {

Checked<output::OutputPath> validate_stylesheet(const Spanned<std::string> &raw) {
  const std::string &path = raw.value;
  if (!files::is_portable_relative_path(path)) {
    return config_failure("markdown.highlighting.stylesheet must be a non-empty relative output "
                          "path without '.', '..', or backslashes",
                          raw.span);
  }
  // A name such as `styles/.css` has an empty extension and is refused; `css/theme.CSS` passes and
  // keeps its case.
  if (!ascii::equal_ignoring_case(last_extension(path), "css")) {
    return config_failure("markdown.highlighting.stylesheet must end in .css", raw.span);
  }
  // front() needs at least one component, which the refusal of empty paths above guarantees.
  // Standing before the output check, this makes `__zarvo/a:b.css` fail for its namespace and not
  // for its colon.
  if (detail::split_path(path).components.front() == "__zarvo") {
    return config_failure("markdown.highlighting.stylesheet must not use Zarvo's reserved "
                          "__zarvo/ namespace",
                          raw.span);
  }
  // Catches what the first check lets through, such as `a:b.css`. Its error does not name the key,
  // so the key is put in front.
  auto output = output::validate_output_path(path);
  if (!output) {
    return config_failure("markdown.highlighting.stylesheet " + output.error(), raw.span);
  }
  return std::move(*output);
}

Checked<HighlightingSettings> validate_highlighting(const RawHighlightingConfig &raw) {
  auto stylesheet = validate_stylesheet(raw.stylesheet);
  if (!stylesheet) {
    return std::unexpected(std::move(stylesheet.error()));
  }
  return HighlightingSettings{.stylesheet = std::move(*stylesheet),
                              .light = raw.theme.light.value,
                              .dark = raw.theme.dark.value,
                              .source = std::nullopt,
                              .stylesheet_span = to_span(raw.stylesheet.span),
                              .light_span = to_span(raw.theme.light.span),
                              .dark_span = to_span(raw.theme.dark.span),
                              .missing_language = raw.missing_language};
}

bool enables(const std::vector<MarkdownExtension> &extensions, MarkdownExtension extension) {
  return std::ranges::find(extensions, extension) != extensions.end();
}

} // namespace

Checked<ConfiguredMessage> validate_configured_message(const Spanned<std::string> &raw,
                                                       std::string_view key) {
  if (is_blank(raw.value)) {
    return config_failure(std::string(key) + " must not be empty", raw.span);
  }
  return ConfiguredMessage{raw.value, std::nullopt, to_span(raw.span)};
}

Checked<MarkdownConfig> validate_markdown_config(const RawMarkdownConfig &raw) {
  MarkdownConfig config;
  config.math = raw.math;
  config.extensions = raw.extensions.value;
  // Sorting gives declaration order and brings equal values together, which adjacent_find depends
  // on: tables, footnotes, tables becomes tables, tables, footnotes.
  std::ranges::sort(config.extensions);
  if (std::ranges::adjacent_find(config.extensions) != config.extensions.end()) {
    return config_failure("markdown.extensions must not contain duplicate values",
                          raw.extensions.span);
  }
  if (raw.tables) {
    const Spanned<std::string> &message = raw.tables->scroll_message;
    // The message is checked before the extension, so a blank message with no tables extension is
    // reported as blank.
    if (auto failure = store(config.tables, validate_configured_message(
                                                message, "markdown.tables.scroll_message"))) {
      return std::unexpected(std::move(*failure));
    }
    if (!enables(config.extensions, MarkdownExtension::tables)) {
      return config_failure("markdown.tables requires markdown.extensions to include \"tables\"",
                            message.span);
    }
  }
  if (raw.highlighting) {
    if (auto failure = store(config.highlighting, validate_highlighting(*raw.highlighting))) {
      return std::unexpected(std::move(*failure));
    }
  }
  if (raw.margin_footnotes) {
    if (auto failure = store(config.margin_footnotes,
                             validate_configured_message(raw.margin_footnotes->marker_message,
                                                         "markdown.margin_footnotes.marker_"
                                                         "message"))) {
      return std::unexpected(std::move(*failure));
    }
  }
  return config;
}

} // namespace zarvo::config
