/*
 * Loads the site configuration from disk: read the text, parse it, read the raw settings, validate
 * them, then add the kit's extra values from the same parsed document. Steps on the text report a
 * message and a span; load_site_config joins these with the source text into one diagnostic. On
 * success the source text is attached to the parts of the configuration that may report places in
 * it later.
 */
#include "src/config/load.h"

#include "src/config/validate.h"
#include "src/files/diagnostic_source.h"
#include "src/files/read_text.h"

#include "lib/toml/parse.h"

namespace zarvo::config {
namespace {

std::expected<std::string, ConfigError> read_config_text(const std::filesystem::path &path) {
  auto text = files::read_utf8_file(path);
  // A file that does not exist gets its own error kind; other read failures keep the system error.
  if (!text && text.error() == std::errc::no_such_file_or_directory) {
    return std::unexpected(ConfigError(ConfigError::Missing{path}));
  }
  if (!text) {
    return std::unexpected(
        ConfigError(ConfigError::Read{path, diagnostics::SystemError(text.error())}));
  }
  return std::move(*text);
}

// The [kit].extra table of the document, with its spans.
Checked<KitExtraTable> read_kit_extra(const toml::Table &root) {
  const std::optional<toml::Member> kit = root.find("kit");
  if (!kit || !kit->value.is_table() || !kit->value.as_table().is_standard()) {
    return config_failure("kit must be a TOML table", kit ? kit->value.span() : toml::Span{});
  }
  const std::optional<toml::Member> extra = kit->value.as_table().find("extra");
  // Leaving out extra is valid and gives an empty table.
  if (!extra) {
    return KitExtraTable{};
  }
  if (!extra->value.is_table() || !extra->value.as_table().is_standard()) {
    return config_failure("kit.extra must be a TOML table", extra->value.span());
  }
  auto table = read_kit_extra_table(extra->value.as_table(), KitExtraMode::values);
  if (!table) {
    return std::unexpected(ConfigFailure{std::move(table.error().message), table.error().span});
  }
  return std::move(*table);
}

// Gives every part that reports places in zarvo.toml later the text.
void attach_source(SiteConfig &config, const diagnostics::DiagnosticSource &source) {
  auto &markdown = config.markdown;
  // Parts that are not configured give a null pointer and are skipped below. Those present each
  // receive their own copy of the source.
  for (auto *slot : {markdown.highlighting ? &markdown.highlighting->source : nullptr,
                     markdown.tables ? &markdown.tables->source : nullptr,
                     markdown.margin_footnotes ? &markdown.margin_footnotes->source : nullptr,
                     config.kit ? &config.kit->source : nullptr}) {
    if (slot) {
      *slot = source;
    }
  }
  // From here on all parts hold the same object, so the configuration text is not copied once per
  // record, collection or feed.
  const auto shared = std::make_shared<const diagnostics::DiagnosticSource>(source);
  for (auto &[id, record] : config.licensing.records) {
    record.source = shared;
  }
  for (auto &group : config.licensing.groups) {
    group.source = shared;
  }
  for (auto &[name, profile] : config.renderers.profiles) {
    // Only a profile that names a licensing record has a place to attach the source to.
    if (profile.licensing_record) {
      profile.licensing_record->source_code = shared;
    }
  }
  for (auto &[name, collection] : config.collections) {
    collection.source = shared;
  }
  for (auto &[name, taxonomy] : config.taxonomies) {
    taxonomy.source = shared;
  }
  for (auto &[name, feed] : config.feeds) {
    feed.source = shared;
  }
  for (auto &[name, index] : config.search) {
    index.source = shared;
  }
  if (config.series) {
    config.series->source = shared;
    for (auto &[id, definition] : config.series->definitions) {
      definition.source = shared;
    }
  }
}

// Everything after reading the file, as a configuration failure.
Checked<SiteConfig> load_from_text(const std::string &text) {
  auto document = toml::parse(text);
  if (!document) {
    return config_failure(std::move(document.error().message), document.error().span);
  }
  auto raw = read_raw_site_config(document->root());
  if (!raw) {
    // A failure without a place gets an empty span.
    return config_failure(std::move(raw.error().message), raw.error().span.value_or(toml::Span{}));
  }
  auto config = validate_site_config(std::move(*raw));
  if (!config) {
    return config;
  }
  // Runs after validation, so a fault in the other settings is reported before one in kit.extra.
  // It reads the parsed document again, which must still be alive here.
  if (config->kit) {
    if (auto failure = store(config->kit->extra, read_kit_extra(document->root()))) {
      return std::unexpected(std::move(*failure));
    }
  }
  return config;
}

} // namespace

std::expected<SiteConfig, ConfigError> load_site_config(const std::filesystem::path &config_path,
                                                        const std::filesystem::path &root) {
  auto text = read_config_text(config_path);
  if (!text) {
    return std::unexpected(std::move(text.error()));
  }
  // Must come before the text is moved into the source below. The parsed document is local to this
  // call and gone by then.
  auto config = load_from_text(*text);
  diagnostics::DiagnosticSource source =
      files::make_diagnostic_source_under_root(root, config_path, std::move(*text), "TOML");
  if (!config) {
    return std::unexpected(ConfigError(ConfigError::Invalid{ConfigDiagnostic{
        std::move(config.error().message), std::move(source), config.error().span}}));
  }
  // The source is moved away only on the failure path, so it is still whole here.
  attach_source(*config, source);
  return std::move(*config);
}

} // namespace zarvo::config
