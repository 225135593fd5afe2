/*
 * Groups the pages of one locale by the Series they belong to and resolves each group into ordered
 * members, localized texts and a route. resolve_locale_series settles the index texts first, then
 * records each page's memberships, and then resolves the recorded Series in ID order. The first
 * error ends the work and is returned in place of the partly filled result. The recorded members
 * point into the page map, which therefore has to stay unchanged until all Series are resolved.
 */
#include "src/site/series/detail/series_members.h"

#include "lib/bcp47/bcp47.h"
#include "src/localization/message_lookup.h"
#include "src/site/basics/invariant.h"
#include "src/site/basics/model_basics.h"

#include <algorithm>

namespace zarvo::site::series::detail {
namespace {

// The text of `message_id` in `locale`, or the Localization error of
// `subject` (a Series ID, or "index") at `span` of zarvo.toml.
std::expected<std::string, errors::SeriesError>
format_series_message(const localization::LocalizationCatalog &catalog, const bcp47::Locale &locale,
                      std::string_view subject, std::string_view message_id,
                      const diagnostics::SharedSource &source, diagnostics::Span span) {
  auto text = localization::format_localized_message(catalog, locale, message_id, std::nullopt, {});
  if (text) {
    return std::move(*text);
  }
  // The source is needed just for the error, so its absence goes unnoticed as long as the message
  // can be formatted.
  if (!source) {
    invariant_broken("Series configuration sources are attached before resolution");
  }
  return std::unexpected(errors::SeriesError{errors::SeriesError::Localization{
      std::string(subject), source, span, std::move(text.error())}});
}

// One member of a Series in encounter order.
struct Member {
  const PageDefinition *page;
  const site::SeriesMembership *membership;
};

using Recorded = std::map<std::string, std::vector<Member>>;

// Files one page under each of its Series, in two directions: the Series' members in `recorded`
// and the page's own memberships in `locale_series`. A page without memberships passes unchecked,
// so it may lack an output path or a title.
std::expected<void, errors::SeriesError> record_page(const PageDefinition &page, Recorded &recorded,
                                                     LocaleSeries &locale_series) {
  for (const site::SeriesMembership &membership : page.series) {
    const std::string id = page.page_id.spelling();
    // Checked before the title, so a page that lacks both is reported as unrendered.
    if (!page.output_path) {
      return std::unexpected(errors::SeriesError{errors::SeriesError::Unrendered{
          id, membership.id, membership.source, membership.id_span}});
    }
    if (!page.metadata.title) {
      return std::unexpected(errors::SeriesError{errors::SeriesError::MissingTitle{
          id, membership.id, membership.source, membership.id_span}});
    }
    // The reference comes from the caller's page and not from a copy, so its address stays good
    // after this loop.
    recorded[membership.id].push_back({&page, &membership});
    locale_series.page_memberships[page.page_id].push_back(
        {membership.id, static_cast<std::uint64_t>(membership.position)});
  }
  return {};
}

// Sorts by position (stably) and refuses a position used twice.
std::expected<void, errors::SeriesError> order_members(const std::string &series,
                                                       const bcp47::Locale &locale,
                                                       std::vector<Member> &members) {
  // Stability keeps members with equal positions in page order, which decides which of them counts
  // as the first. Positions 3 (a), 1 (b), 3 (c) become b, a, c.
  std::ranges::stable_sort(members, {}, [](const Member &m) { return m.membership->position; });
  // After sorting, equal positions are neighbours, so comparing pairs is enough. With several
  // duplicates the lowest position is the one reported.
  const auto same = std::ranges::adjacent_find(members, [](const Member &a, const Member &b) {
    return a.membership->position == b.membership->position;
  });
  if (same == members.end()) {
    return {};
  }
  const site::SeriesMembership &first = *same->membership;
  const site::SeriesMembership &later = *std::next(same)->membership;
  // The error points at the later page's position and adds the earlier one as the related place.
  // In the example above that is c, with a as the related place.
  return std::unexpected(errors::SeriesError{
      errors::SeriesError::DuplicatePosition{series,
                                             static_cast<std::uint64_t>(later.position),
                                             locale,
                                             later.source,
                                             later.position_span,
                                             {{first.source, first.position_span}}}});
}

// Puts `members` in order in place and builds the Series from them. The order is checked before
// any text is looked up, so a duplicate position is reported ahead of a missing message.
std::expected<ResolvedSeries, errors::SeriesError>
resolve_one(const std::string &id, std::vector<Member> &members, const config::SeriesConfig &config,
            const bcp47::Locale &locale, std::string_view prefix,
            const localization::LocalizationCatalog &catalog) {
  if (auto ordered = order_members(id, locale, members); !ordered) {
    return std::unexpected(std::move(ordered.error()));
  }
  // `id` comes from a page's membership and must name a configured Series by now.
  const config::SeriesDefinition &definition = entry_of(config.definitions, id);
  auto title = format_series_message(catalog, locale, id, definition.title_key, config.source,
                                     definition.title_key_span);
  if (!title) {
    return std::unexpected(std::move(title.error()));
  }
  // The route is built from the configured path and the ID: "series" and "intro" give
  // "series/intro/index.html" below the locale's prefix. The description and the member lists are
  // filled in afterwards.
  ResolvedSeries series{id,
                        std::move(*title),
                        std::nullopt,
                        route_below(prefix, config.path.text() + "/" + id + "/index.html",
                                    "checked Series output components remain safe"),
                        {},
                        {}};
  if (definition.description_key) {
    // The span is dereferenced along with the key, so a configured key must come with its span.
    auto description = format_series_message(catalog, locale, id, *definition.description_key,
                                             config.source, *definition.description_key_span);
    if (!description) {
      return std::unexpected(std::move(description.error()));
    }
    series.description = std::move(*description);
  }
  for (const Member &member : members) {
    // The size is read before the page is appended, so it is the page's index from zero: the first
    // member gets 0, the second 1. The two statements must keep this order.
    series.member_index.emplace(member.page->page_id, series.members.size());
    series.members.push_back(member.page->page_id);
  }
  return series;
}

// Fills in the title and the optional description of the index page. Errors carry the subject
// "index" where those of a single Series carry its ID.
std::expected<void, errors::SeriesError>
index_texts(LocaleSeries &locale_series, const config::SeriesConfig &config,
            const bcp47::Locale &locale, const localization::LocalizationCatalog &catalog) {
  auto title = format_series_message(catalog, locale, "index", config.index_title_key,
                                     config.source, config.index_title_key_span);
  if (!title) {
    return std::unexpected(std::move(title.error()));
  }
  locale_series.index_title = std::move(*title);
  if (config.index_description_key) {
    auto description =
        format_series_message(catalog, locale, "index", *config.index_description_key,
                              config.source, *config.index_description_key_span);
    if (!description) {
      return std::unexpected(std::move(description.error()));
    }
    locale_series.index_description = std::move(*description);
  }
  return {};
}

} // namespace

std::expected<LocaleSeries, errors::SeriesError>
resolve_locale_series(const PageMap &pages, const config::SeriesConfig &config,
                      const bcp47::Locale &locale, std::string_view prefix,
                      const localization::LocalizationCatalog &catalog) {
  // The index route is set here for good; the title stays empty until index_texts has run.
  LocaleSeries locale_series{{},
                             std::nullopt,
                             route_below(prefix, config.path.text() + "/index.html",
                                         "checked Series output components remain safe"),
                             {},
                             {}};
  // These texts are needed even if no page belongs to a Series, so a missing message fails the
  // locale in that case too.
  if (auto texts = index_texts(locale_series, config, locale, catalog); !texts) {
    return std::unexpected(std::move(texts.error()));
  }
  // A map by Series ID, so a Series without members never gets an entry and is not resolved, nor
  // are its texts looked up.
  Recorded recorded;
  for (const PageDefinition &page : pages.pages) {
    if (auto done = record_page(page, recorded, locale_series); !done) {
      return std::unexpected(std::move(done.error()));
    }
  }
  // All pages must be recorded by now, since ordering and duplicate checks need the complete
  // member list. The members are not const because resolve_one sorts them.
  for (auto &[id, members] : recorded) {
    auto series = resolve_one(id, members, config, locale, prefix, catalog);
    if (!series) {
      return std::unexpected(std::move(series.error()));
    }
    locale_series.series.emplace(id, std::move(*series));
  }
  return locale_series;
}

} // namespace zarvo::site::series::detail
