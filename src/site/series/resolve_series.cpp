/*
 * Turns the configuration and the pages' memberships into one catalogue and stops at the first
 * error. The route check runs before any locale is resolved, so a collision is reported ahead of
 * every membership or text error. The tasks are planned from the filled locale map, so that step
 * has to follow the loop over the locales.
 */
#include "src/site/series/resolve_series.h"

#include "src/site/basics/invariant.h"
#include "src/site/series/detail/series_members.h"
#include "src/site/series/detail/series_tasks.h"

namespace zarvo::site::series {
namespace {

// The first two definitions whose routes share a portable key.
std::expected<void, errors::SeriesError>
check_route_collisions(const config::SeriesConfig &config) {
  std::map<std::string, const std::pair<const std::string, config::SeriesDefinition> *> keys;
  for (const auto &entry : config.definitions) {
    const auto route =
        output::validate_output_path(config.path.text() + "/" + entry.first + "/index.html");
    // A failed validation counts as a broken invariant and not as a Series error, because path and
    // IDs are expected to be checked by now.
    if (!route) {
      invariant_broken("checked Series route components remain safe");
    }
    // emplace keeps the earlier entry on a duplicate key, so `slot` then leads to the first
    // definition. With Tour and tour, byte order visits Tour first, and the error points at tour.
    const auto [slot, added] = keys.emplace(output::portable_path_key(route->text()), &entry);
    if (added) {
      continue;
    }
    const auto &[first_id, first] = *slot->second;
    return std::unexpected(errors::SeriesError{errors::SeriesError::DefinitionRouteCollision{
        first_id,
        entry.first,
        entry.second.source,
        entry.second.id_span,
        {{first.source, first.id_span}},
        "choose Series IDs with distinct portable spellings; Zarvo does not choose one route for "
        "ambiguous definitions"}});
  }
  return {};
}

} // namespace

std::expected<SeriesCatalog, errors::SiteError>
resolve_series(const std::map<bcp47::Locale, PageMap> &pages, const config::SeriesConfig *config,
               const LocalePrefixes &prefixes,
               const localization::LocalizationCatalog &localization) {
  SeriesCatalog catalog;
  if (!config) {
    return catalog;
  }
  if (auto checked = check_route_collisions(*config); !checked) {
    return std::unexpected(errors::SiteError(std::move(checked.error())));
  }
  catalog.template_references = {
      {config->index_template, config->source, config->index_template_span},
      {config->listing_template, config->source, config->listing_template_span}};
  for (const auto &[locale, map] : pages) {
    auto resolved = detail::resolve_locale_series(map, *config, locale, entry_of(prefixes, locale),
                                                  localization);
    if (!resolved) {
      return std::unexpected(errors::SiteError(std::move(resolved.error())));
    }
    catalog.locales.emplace(locale, std::move(*resolved));
  }
  catalog.tasks = detail::plan_series_tasks(catalog.locales, *config);
  for (const auto &[id, definition] : config->definitions) {
    // Holds defined IDs without a member too, which the per-locale maps leave out.
    catalog.configured_ids.insert(id);
  }
  catalog.configured = true;
  return catalog;
}

} // namespace zarvo::site::series
