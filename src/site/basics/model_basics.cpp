/*
 * Small helpers that derive source times, locale prefixes and output paths from data that was
 * checked before.
 */
#include "src/site/basics/model_basics.h"

#include "src/site/basics/invariant.h"

namespace zarvo::site {

MemberSourceTimes newest_member_source_time(const PageSourceTimes &times,
                                            const bcp47::Locale &locale,
                                            std::span<const files::PageId> pages) {
  const auto locale_times = times.find(locale);
  if (locale_times == times.end()) {
    // With no times for the locale, an empty page list still counts as complete, since it has no
    // page that lacks a task.
    return {std::nullopt, pages.empty()};
  }
  MemberSourceTimes result;
  for (const files::PageId &page : pages) {
    const std::optional<SourceTime> *time = locale_times->second.find(page);
    // The pointer is null for an unknown page and the optional empty for a page without a task;
    // both make the result incomplete, yet the times of the other pages still count.
    if (time && *time) {
      result.newest = later_time(result.newest, **time);
    } else {
      result.complete = false;
    }
  }
  return result;
}

LocalePrefixes make_locale_prefixes(const config::I18nConfig &i18n) {
  LocalePrefixes prefixes;
  for (const auto &[locale, direction] : i18n.locales) {
    prefixes.emplace(locale, locale == i18n.default_locale ? "" : bcp47::to_string(locale));
  }
  return prefixes;
}

output::OutputPath route_below(std::string_view prefix, std::string_view rest,
                               std::string_view guarantee) {
  std::string text;
  // An empty prefix adds no slash: "de" and "a.html" give "de/a.html", while "" gives "a.html".
  if (!prefix.empty()) {
    text.append(prefix).push_back('/');
  }
  text.append(rest);
  auto path = output::validate_output_path(std::move(text));
  if (!path) {
    invariant_broken(guarantee);
  }
  return std::move(*path);
}

} // namespace zarvo::site
