/*
 * Combines the newest times of site data, Fluent resources and copied assets, either into each
 * page task's source time or into one time per locale. A missing entry travels as an empty
 * optional from the lookup helpers into raise_time() and later_time(), so the callers need no
 * tests of their own.
 */
#include "src/site/model/source_times.h"

#include "src/localization/localization_catalog.h"

namespace zarvo::site {
namespace {

template <class Map>
std::optional<SourceTime> time_in(const Map &map, const bcp47::Locale &locale) {
  const auto found = map.find(locale);
  return found == map.end() ? std::nullopt : std::optional<SourceTime>(found->second);
}

// Empty in two cases: the locale has no data, or its data carries no newest time.
std::optional<SourceTime> data_time(const data::SiteData &data, const bcp47::Locale &locale) {
  const auto found = data.locales.find(locale);
  return found == data.locales.end() ? std::nullopt : found->second.newest_modified;
}

} // namespace

void raise_to_site_inputs(std::vector<PageTask> &tasks, const data::SiteData &data,
                          const localization::LocalizationCatalog &catalog) {
  // The default locale's messages count for every task: with en as default, a newer en resource is
  // also weighed for a de task.
  const std::optional<SourceTime> defaults =
      time_in(catalog.newest_modified, catalog.default_locale);
  for (PageTask &task : tasks) {
    SourceTime &time = task.task.source_time;
    raise_time(time, data.shared.newest_modified);
    raise_time(time, data_time(data, task.task.locale));
    raise_time(time, later_time(time_in(catalog.newest_modified, task.task.locale), defaults));
  }
}

void raise_to_assets(std::vector<PageTask> &tasks, const std::optional<SourceTime> &assets) {
  for (PageTask &task : tasks) {
    raise_time(task.task.source_time, assets);
  }
}

LocaleInputTimes make_locale_input_times(
    const std::map<bcp47::Locale, config::TextDirection> &locales, const data::SiteData &data,
    const localization::LocalizationCatalog &catalog, const std::optional<SourceTime> &assets) {
  const std::optional<SourceTime> defaults =
      time_in(catalog.newest_modified, catalog.default_locale);
  LocaleInputTimes times;
  // Each configured locale gets an entry, even one without data or messages of its own.
  for (const auto &[locale, direction] : locales) {
    std::optional<SourceTime> time = data.shared.newest_modified;
    time = later_time(time, data_time(data, locale));
    time = later_time(time, later_time(time_in(catalog.newest_modified, locale), defaults));
    time = later_time(time, assets);
    times.emplace(locale, time);
  }
  return times;
}

} // namespace zarvo::site
