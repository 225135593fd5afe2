/*
 * Links pages of different locales that declare the same translation ID. The pages are first
 * collected into groups by ID and locale, which fails at the first ID repeated within a locale.
 * Each group then becomes a list of its rendered pages, and each member gets that list without its
 * own locale. The groups point into the caller's page maps, so these must stay in place and
 * unchanged while the groups are in use.
 */
#include "src/site/model/translations.h"

#include <string>

namespace zarvo::site {
namespace {

// A page of a group: its locale's pages and its number there.
struct GroupPage {
  const PageMap *pages;
  // Index into `pages->pages`, and also the index of the page's slot in the result.
  PageNumber number;

  const PageDefinition &page() const { return pages->pages[number]; }
};
using Group = std::map<bcp47::Locale, GroupPage>;

errors::SiteError duplicate(const std::string &id, const bcp47::Locale &locale,
                            const PageDefinition &first, const PageDefinition &later) {
  errors::DuplicateTranslation record{id, locale, *later.source, later.translation_id->span, {}};
  record.first.push_back({*first.source, first.translation_id->span});
  return errors::SiteError(std::move(record));
}

// Every page that declares `translationid`, by ID, then locale.
std::expected<std::map<std::string, Group>, errors::SiteError>
group_pages(const std::map<bcp47::Locale, PageMap> &pages) {
  std::map<std::string, Group> groups;
  for (const auto &[locale, map] : pages) {
    for (PageNumber number = 0; number < map.pages.size(); ++number) {
      const PageDefinition &page = map.pages[number];
      if (!page.translation_id) {
        continue;
      }
      // `emplace` leaves an existing entry alone, so on a repeat `slot` still holds the earlier
      // page, which the error reports as the first declaration.
      auto [slot, added] =
          groups[page.translation_id->text].emplace(locale, GroupPage{&map, number});
      if (!added) {
        return std::unexpected(
            duplicate(page.translation_id->text, locale, slot->second.page(), page));
      }
    }
  }
  return groups;
}

// The rendered pages of one group by their locale's text.
Translations group_entries(const Group &group) {
  Translations entries;
  for (const auto &[locale, member] : group) {
    const PageDefinition &page = member.page();
    if (page.output_path) {
      entries.emplace(bcp47::to_string(locale),
                      TranslationEntry{.id = page.page_id, .path = page.output_path});
    }
  }
  return entries;
}

} // namespace

std::expected<PageTranslations, errors::SiteError>
resolve_translations(const std::map<bcp47::Locale, PageMap> &pages) {
  auto groups = group_pages(pages);
  if (!groups) {
    return std::unexpected(std::move(groups.error()));
  }
  PageTranslations translations;
  for (const auto &[locale, map] : pages) {
    // Gives every page a slot, which stays empty for a page without a translation ID, so that the
    // assignment by number below is in range.
    translations[locale] = {.pages = std::vector<Translations>(map.pages.size()),
                            .numbers = map.numbers};
  }
  for (const auto &[id, group] : *groups) {
    const Translations entries = group_entries(group);
    for (const auto &[locale, member] : group) {
      Translations own = entries;
      // With rendered pages in de, en and fr, the en page keeps de and fr. A member that does not
      // render has no entry to erase and keeps the whole list.
      own.erase(bcp47::to_string(locale));
      translations[locale].pages[member.number] = std::move(own);
    }
  }
  return translations;
}

} // namespace zarvo::site
