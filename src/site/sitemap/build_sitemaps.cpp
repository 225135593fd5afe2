/*
 * Turns the render tasks of pages, taxonomy listings and series listings into sorted sitemap
 * entries and packs them into XML documents with matching output claims. The steps have a fixed
 * order: alternates are gathered first because page entries look them up, then entries are
 * appended, sorted, split into sets and written. The sets hold pointers into the entry vector, so
 * it must not change once splitting has begun. The first URL or size that breaks a limit ends the
 * build with an error and no partial output.
 */
#include "src/site/sitemap/build_sitemaps.h"

#include "src/asset/site_urls.h"
#include "src/site/basics/invariant.h"
#include "src/site/feed/rfc3339.h"
#include "src/site/sitemap/sitemap_entry.h"

#include <algorithm>

namespace zarvo::site::sitemap {
namespace {

using errors::SitemapError;
template <class T> using Result = std::expected<T, SitemapError>;

// A translation group: each locale's version with its output path and URL.
struct Version {
  std::string path;
  std::string url;
};
using TranslationGroups = std::map<std::string, std::map<bcp47::Locale, Version>>;
// The alternates of every grouped page by locale and output path text.
using AlternatesMap =
    std::map<std::pair<bcp47::Locale, std::string>, std::vector<SitemapAlternate>>;

// State of one build: run() appends to entries_ without clearing it, so an object serves a single
// run. The inputs and limits are held by reference and must outlive it, which build_sitemaps
// ensures by using it as a temporary.
class SitemapBuild {
public:
  SitemapBuild(const SitemapInputs &inputs, const SitemapLimits &limits)
      : inputs_(inputs), limits_(limits) {}

  Result<SitemapOutput> run();

private:
  Result<std::string> canonical_url(const output::OutputPath &path) const;
  Result<AlternatesMap> collect_alternates() const;
  bool included(bool in_sitemap, const SharedPaginationPage &pagination) const;
  Result<void> add_page_entries(const AlternatesMap &alternates);
  template <class Task> Result<void> add_listing_entries(const std::vector<Task> &tasks);
  Result<std::vector<SitemapSet>> split() const;
  Result<SitemapOutput> write(const std::vector<SitemapSet> &sets) const;
  output::OutputClaim claim(const output::OutputPath &path) const;

  const SitemapInputs &inputs_;
  const SitemapLimits &limits_;
  std::vector<SitemapEntry> entries_;
};

Result<std::string> SitemapBuild::canonical_url(const output::OutputPath &path) const {
  std::string url = asset::absolute_url(inputs_.origin, inputs_.base_path, path.portable_text());
  // Measures the plain URL, before XML escaping. The limit itself already fails: with 2048, a URL
  // of 2047 bytes is the longest that passes.
  if (url.size() >= limits_.url_bytes) {
    return std::unexpected(SitemapError{SitemapError::UrlTooLong{std::move(url)}});
  }
  return url;
}

// A task without pagination counts as a first page, so ordinary pages pass the pager filters.
bool is_first_page(const SharedPaginationPage &pagination) {
  return !pagination || pagination->page_number == 1;
}

// The language versions of every page whose translation ID is shared by
// pages of several locales, each list in locale order and holding the page
// itself.
Result<AlternatesMap> SitemapBuild::collect_alternates() const {
  TranslationGroups groups;
  for (const PageTask &task : inputs_.page_tasks) {
    // Later pages stay out whatever include_pagers says: one that shares the first page's ID would
    // overwrite it in the group below.
    if (!task.task.in_sitemap || !is_first_page(task.pagination)) {
      continue;
    }
    const PageRenderTask &page_task = task.task;
    const PageDefinition &page =
        entry_of(entry_of(inputs_.pages, page_task.locale), page_task.page_id);
    if (!page.translation_id) {
      continue;
    }
    auto url = canonical_url(*page_task.output_path);
    if (!url) {
      return std::unexpected(std::move(url.error()));
    }
    // One version is kept per locale, so a second page with the same ID and locale replaces the
    // earlier one. The inner map's key order becomes the order of the links.
    groups[page.translation_id->text][page_task.locale] = {page_task.output_path->text(),
                                                           std::move(*url)};
  }
  AlternatesMap alternates;
  for (const auto &[id, versions] : groups) {
    if (versions.size() < 2) {
      continue;
    }
    std::vector<SitemapAlternate> list;
    for (const auto &[locale, version] : versions) {
      list.push_back({bcp47::to_string(locale), version.url});
    }
    for (const auto &[locale, version] : versions) {
      // Each version gets its own copy of the whole list. Locale and path form the key that
      // add_page_entries looks up.
      alternates.emplace(std::pair{locale, version.path}, list);
    }
  }
  return alternates;
}

bool SitemapBuild::included(bool in_sitemap, const SharedPaginationPage &pagination) const {
  return in_sitemap && (inputs_.config.include_pagers || is_first_page(pagination));
}

Result<void> SitemapBuild::add_page_entries(const AlternatesMap &alternates) {
  for (const PageTask &task : inputs_.page_tasks) {
    const PageRenderTask &page_task = task.task;
    if (!included(page_task.in_sitemap, task.pagination)) {
      continue;
    }
    auto url = canonical_url(*page_task.output_path);
    if (!url) {
      return std::unexpected(std::move(url.error()));
    }
    SitemapEntry entry{std::move(*url), {}, std::nullopt};
    if (page_task.lastmod) {
      entry.lastmod = feed::rfc3339_text(*page_task.lastmod);
    }
    // Finds nothing when hreflang is off, when a page has no counterpart, or for a later page of a
    // listing, whose path was not added; the alternates then stay empty.
    const auto found = alternates.find({page_task.locale, page_task.output_path->text()});
    if (found != alternates.end()) {
      entry.alternates = found->second;
    }
    entries_.push_back(std::move(entry));
  }
  return {};
}

// Works for any task type with in_sitemap, pagination and output_path. These entries carry neither
// lastmod nor alternates.
template <class Task>
Result<void> SitemapBuild::add_listing_entries(const std::vector<Task> &tasks) {
  for (const Task &task : tasks) {
    if (!included(task.in_sitemap, task.pagination)) {
      continue;
    }
    auto url = canonical_url(*task.output_path);
    if (!url) {
      return std::unexpected(std::move(url.error()));
    }
    entries_.push_back({std::move(*url), {}, std::nullopt});
  }
  return {};
}

// The sorted entries in URL sets, each within the count and byte limits.
Result<std::vector<SitemapSet>> SitemapBuild::split() const {
  const std::size_t overhead = urlset_overhead(inputs_.config.hreflang);
  // Starting with one empty set gives a site without entries its sitemap.xml and lets write() rely
  // on sets.front().
  std::vector<SitemapSet> sets(1, SitemapSet{{}, overhead});
  for (const SitemapEntry &entry : entries_) {
    const std::size_t length = sitemap_entry_length(entry);
    // A new set cannot help an entry that is too large even alone: with 110 bytes of overhead, a
    // 51-byte entry needs a limit of at least 161.
    if (overhead + length > limits_.bytes_per_file) {
      return std::unexpected(SitemapError{SitemapError::EntryTooLarge{entry.loc}});
    }
    const SitemapSet &current = sets.back();
    if (current.entries.size() == limits_.urls_per_file ||
        (!current.entries.empty() && current.bytes + length > limits_.bytes_per_file)) {
      sets.push_back(SitemapSet{{}, overhead});
    }
    // Goes through sets.back() again because the push_back above may have moved the sets and left
    // `current` dangling.
    sets.back().entries.push_back(&entry);
    sets.back().bytes += length;
  }
  return sets;
}

output::OutputClaim SitemapBuild::claim(const output::OutputPath &path) const {
  return {output::share_output_path(path),
          {output::ClaimOrigin{
              output::ClaimOrigin::Authored{"sitemap", inputs_.source, inputs_.config.span}}},
          false};
}

output::OutputPath checked_path(std::string text) {
  auto path = output::validate_output_path(std::move(text));
  // The texts are fixed names or built from a number, so a rejected one is a programming error and
  // not a SitemapError for the user.
  if (!path) {
    invariant_broken("sitemap output paths are valid output paths");
  }
  return std::move(*path);
}

Result<SitemapOutput> SitemapBuild::write(const std::vector<SitemapSet> &sets) const {
  const bool hreflang = inputs_.config.hreflang;
  SitemapOutput output;
  auto add = [&](output::OutputPath path, std::string bytes) {
    // The claim has to be made first, since the next line moves the path away.
    output.claims.push_back(claim(path));
    output.documents.push_back({std::move(path), std::move(bytes)});
  };
  if (sets.size() == 1) {
    add(checked_path("sitemap.xml"), write_sitemap_urlset(sets.front(), hreflang));
    return output;
  }
  std::vector<std::string> child_urls;
  for (std::size_t n = 1; n <= sets.size(); ++n) {
    auto url = canonical_url(sitemap_child_path(n));
    if (!url) {
      return std::unexpected(std::move(url.error()));
    }
    child_urls.push_back(std::move(*url));
  }
  // There is only one index level, so an index that outgrows a file is an error. The check comes
  // before any document is added.
  if (sitemap_index_length(child_urls) > limits_.bytes_per_file) {
    return std::unexpected(SitemapError{SitemapError::IndexTooLarge{}});
  }
  add(checked_path("sitemap.xml"), write_sitemap_index(child_urls));
  for (std::size_t n = 1; n <= sets.size(); ++n) {
    add(sitemap_child_path(n), write_sitemap_urlset(sets[n - 1], hreflang));
  }
  return output;
}

Result<SitemapOutput> SitemapBuild::run() {
  Result<AlternatesMap> alternates = AlternatesMap{};
  if (inputs_.config.hreflang) {
    alternates = collect_alternates();
  }
  if (!alternates) {
    return std::unexpected(std::move(alternates.error()));
  }
  Result<void> added = add_page_entries(*alternates);
  if (added) {
    added = add_listing_entries(inputs_.taxonomy_tasks);
  }
  if (added) {
    added = add_listing_entries(inputs_.series_tasks);
  }
  if (!added) {
    return std::unexpected(std::move(added.error()));
  }
  // Must follow all three sources and precede split(), which takes pointers. Being stable, the
  // sort keeps equal URLs in the order pages, taxonomy, series; duplicates are not removed.
  std::ranges::stable_sort(entries_, {}, &SitemapEntry::loc);
  auto sets = split();
  if (!sets) {
    return std::unexpected(std::move(sets.error()));
  }
  return write(*sets);
}

} // namespace

output::OutputPath sitemap_child_path(std::size_t n) {
  return checked_path("sitemaps/" + std::to_string(n) + ".xml");
}

std::expected<SitemapOutput, SitemapError> build_sitemaps(const SitemapInputs &inputs,
                                                          const SitemapLimits &limits) {
  return SitemapBuild(inputs, limits).run();
}

} // namespace zarvo::site::sitemap
