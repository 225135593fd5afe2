/*
 * Validates the raw series settings and returns a SeriesConfig, or the first failure. The order is
 * sitemap, path, index template, listing template, then message keys, page size and finally the
 * definitions, and it decides which of several faults is reported. Source spans are copied next to
 * the checked values, so a later stage can still point into the configuration text. The template
 * name check is shared with callers outside the series settings through its owner and field
 * arguments.
 */
#include "src/config/series_config.h"

#include "src/config/entry_checks.h"
#include "src/config/names.h"

namespace zarvo::config {
namespace {

// Checks one series entry, its id first. The parsed id serves only as a check: it is not stored in
// the definition, and the caller uses the raw name as the map key.
Checked<SeriesDefinition> check_definition(const Named<RawSeriesDefinition> &entry) {
  auto id = parse_series_id(entry.name.value);
  if (!id) {
    return config_failure(std::move(id.error()), entry.name.span);
  }
  const RawSeriesDefinition &raw = entry.value;
  SeriesDefinition definition;
  definition.title_key_span = to_span(raw.title_key.span);
  definition.id_span = to_span(entry.name.span);
  if (auto failure =
          store(definition.title_key, check_message_key("series", "title_key", raw.title_key))) {
    return std::unexpected(std::move(*failure));
  }
  // Without a description_key, both the key and its span stay at their defaults.
  if (raw.description_key) {
    definition.description_key_span = to_span(raw.description_key->span);
    if (auto failure =
            store(definition.description_key,
                  check_message_key("series", "description_key", *raw.description_key))) {
      return std::unexpected(std::move(*failure));
    }
  }
  return definition;
}

// The checks after the sitemap key, path and templates.
std::optional<ConfigFailure> check_keys_and_definitions(const RawSeriesConfig &raw,
                                                        SeriesConfig &series) {
  if (auto failure = store(series.index_title_key,
                           check_message_key("series", "index_title_key", raw.index_title_key))) {
    return failure;
  }
  if (raw.index_description_key) {
    series.index_description_key_span = to_span(raw.index_description_key->span);
    if (auto failure =
            store(series.index_description_key, check_message_key("series", "index_description_key",
                                                                  *raw.index_description_key))) {
      return failure;
    }
  }
  if (auto failure = store(series.per_page, check_positive("series", "per_page", raw.per_page))) {
    return failure;
  }
  // Stops at the first bad definition. The entries added to series before it are dropped, because
  // the caller returns only the failure.
  for (const Named<RawSeriesDefinition> &entry : raw.definitions) {
    auto definition = check_definition(entry);
    if (!definition) {
      // Moves the error out of the expected into the optional that this function returns.
      return std::move(definition.error());
    }
    series.definitions.emplace(entry.name.value, std::move(*definition));
  }
  return std::nullopt;
}

} // namespace

// Replaces whatever reason the path parser gives with one fixed text, so a name such as "../x" is
// described in terms of template names.
std::expected<files::TemplateName, std::string> parse_config_template_name(std::string_view text) {
  auto path = files::parse_logical_path(text);
  if (!path) {
    return std::unexpected(
        "template names must be non-empty relative paths without '.', '..', or backslashes");
  }
  return files::TemplateName(std::move(*path));
}

Checked<files::TemplateName> check_template(std::string_view owner, std::string_view field,
                                            const Spanned<std::string> &name) {
  auto parsed = parse_config_template_name(name.value);
  if (!parsed) {
    // The parser's text follows owner and field, so a bad index template reads "series
    // index_template template names must be non-empty relative paths ...".
    return config_failure(std::string(owner) + " " + std::string(field) + " " + parsed.error(),
                          name.span);
  }
  return std::move(*parsed);
}

Checked<SeriesConfig> validate_series_config(const RawSeriesConfig &raw, bool sitemap_configured) {
  // The sitemap check comes first and also depends on whether a sitemap is configured elsewhere,
  // which the caller passes in.
  auto sitemap = check_listing_sitemap(raw.sitemap, "series sitemap", sitemap_configured);
  if (!sitemap) {
    return std::unexpected(std::move(sitemap.error()));
  }
  auto path = check_entry_path("series", raw.path);
  if (!path) {
    return std::unexpected(std::move(path.error()));
  }
  auto index_template = check_template("series", "index_template", raw.index_template);
  if (!index_template) {
    return std::unexpected(std::move(index_template.error()));
  }
  auto listing_template = check_template("series", "listing_template", raw.listing_template);
  if (!listing_template) {
    return std::unexpected(std::move(listing_template.error()));
  }
  // Built only now, when the path and both templates have passed. The three locals are moved from
  // here and must not be read afterwards.
  SeriesConfig series{.path = std::move(*path),
                      .index_template = std::move(*index_template),
                      .listing_template = std::move(*listing_template)};
  series.sitemap = *sitemap;
  series.path_span = to_span(raw.path.span);
  series.index_template_span = to_span(raw.index_template.span);
  series.listing_template_span = to_span(raw.listing_template.span);
  series.index_title_key_span = to_span(raw.index_title_key.span);
  series.per_page_span = to_span(raw.per_page.span);
  // Fills the remaining fields of series in place; on failure the partly filled value is
  // discarded.
  if (auto failure = check_keys_and_definitions(raw, series)) {
    return std::unexpected(std::move(*failure));
  }
  return series;
}

} // namespace zarvo::config
