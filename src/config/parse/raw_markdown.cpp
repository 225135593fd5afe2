/*
 * Turns the parsed markdown value into a RawMarkdownConfig, or into the first read error met.
 * Control starts in read_raw_markdown_table, whose RecordReader hands the value of each known key
 * to the reader bound to it by into; the sub-table readers do the same one level down, and
 * read_highlighting passes theme on to read_theme. The readers share no state beyond their own key
 * lists, and only shape is checked here.
 */
#include "src/config/parse/raw_markdown.h"

#include "src/config/parse/detail/field_readers.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::config {
namespace {

ReadResult<RawHighlightingTheme> read_theme(const toml::Value &value) {
  using R = RawHighlightingTheme;
  // Built on the first call and reused afterwards. Registration order is part of the format: an
  // array fills the keys by position, so theme = ["l", "d"] sets light, then dark.
  static const RecordReader<R> reader =
      RecordReader<R>("RawHighlightingTheme")
          .key("light", Presence::required, into(&R::light, read_text))
          .key("dark", Presence::required, into(&R::dark, read_text));
  return reader.read(value);
}

ReadResult<RawHighlightingConfig> read_highlighting(const toml::Value &value) {
  using R = RawHighlightingConfig;
  // Without missing_language the struct's initializer, MissingLanguagePolicy::error, stays in
  // place.
  static const RecordReader<R> reader =
      RecordReader<R>("RawHighlightingConfig")
          .key("stylesheet", Presence::required, into(&R::stylesheet, read_text))
          .key("theme", Presence::required, into(&R::theme, read_theme))
          .key("missing_language", Presence::defaulted,
               into(&R::missing_language, parse::detail::plain_enum<MissingLanguagePolicy>(
                                              missing_language_policy_names)));
  return reader.read(value);
}

ReadResult<RawTablesConfig> read_tables(const toml::Value &value) {
  using R = RawTablesConfig;
  static const RecordReader<R> reader =
      RecordReader<R>("RawTablesConfig")
          .key("scroll_message", Presence::required, into(&R::scroll_message, read_text));
  return reader.read(value);
}

ReadResult<RawMarginFootnotesConfig> read_margin_footnotes(const toml::Value &value) {
  using R = RawMarginFootnotesConfig;
  static const RecordReader<R> reader =
      RecordReader<R>("RawMarginFootnotesConfig")
          .key("marker_message", Presence::required, into(&R::marker_message, read_text));
  return reader.read(value);
}

ReadResult<Spanned<std::vector<MarkdownExtension>>> read_extensions(const toml::Value &value) {
  // The elements are bare enum values, so only the array as a whole has a span to report.
  return read_list(value, parse::detail::plain_enum<MarkdownExtension>(markdown_extension_names));
}

} // namespace

ReadResult<RawMarkdownConfig> read_raw_markdown_table(const toml::Value &value) {
  using R = RawMarkdownConfig;
  // Defaulted keys keep the struct's initializers when absent, optional ones stay empty. The array
  // form is stricter about optional keys: markdown = [] fails because highlighting, the third key,
  // has no element.
  static const RecordReader<R> reader =
      RecordReader<R>("RawMarkdownConfig")
          .key("extensions", Presence::defaulted, into(&R::extensions, read_extensions))
          .key("math", Presence::defaulted,
               into(&R::math, parse::detail::plain_enum<MathMode>(math_mode_names)))
          .key("highlighting", Presence::optional, into(&R::highlighting, read_highlighting))
          .key("tables", Presence::optional, into(&R::tables, read_tables))
          .key("margin_footnotes", Presence::optional,
               into(&R::margin_footnotes, read_margin_footnotes));
  return reader.read(value);
}

} // namespace zarvo::config
