/*
 * Sets the tasks' source times in two passes: first the newest member time per Series and per
 * locale, then for each task that time raised to its locale's input time. Because the first pass
 * is done once, several listing pages of one Series share a single scan of its members.
 */
#include "src/site/series/series_times.h"
#include "src/site/basics/invariant.h"

namespace zarvo::site::series {
namespace {

// The newest member time of every Series and of every locale.
struct SeriesTimes {
  std::map<std::pair<bcp47::Locale, std::string>, SourceTime> series;
  std::map<bcp47::Locale, SourceTime> locales;
};

SeriesTimes newest_member_times(const SeriesCatalog &catalog, const PageSourceTimes &page_times) {
  SeriesTimes times;
  for (const auto &[locale, locale_series] : catalog.locales) {
    SourceTime running{};
    for (const auto &[id, series] : locale_series.series) {
      SourceTime newest{};
      raise_time(newest, newest_member_source_time(page_times, locale, series.members).newest);
      times.series.emplace(std::pair(locale, id), newest);
      raise_time(running, newest);
    }
    // A locale without Series is entered too, with the zero time, because its index task looks
    // itself up here.
    times.locales.emplace(locale, running);
  }
  return times;
}

} // namespace

void raise_series_source_times(SeriesCatalog &catalog, const PageSourceTimes &page_times,
                               const LocaleInputTimes &input_times) {
  const SeriesTimes times = newest_member_times(catalog, page_times);
  for (SeriesTask &task : catalog.tasks) {
    SourceTime time = task.series_id
                          ? entry_of(times.series, std::pair(task.locale, *task.series_id))
                          : entry_of(times.locales, task.locale);
    raise_time(time, entry_of(input_times, task.locale));
    task.source_time = time;
  }
}

} // namespace zarvo::site::series
