/*
 * Moves the loaded pages, locale by locale, into the records that rendering reads. For each page,
 * resolve_page joins the definition with its prepared Markdown and its translations, which are
 * matched by page number. The inputs are emptied along the way, so the order of steps matters:
 * whatever is derived from a field is read before that field is moved, or from its new place.
 * make_page_output_index only copies, and needs the pages while they still hold their output
 * paths.
 */
#include "src/site/model/resolve_page_catalog.h"

#include "src/asset/site_urls.h"
#include "src/site/basics/invariant.h"
#include "src/site/feed/rfc3339.h"

namespace zarvo::site {
namespace {

// Borrows the origin and the base path, so it must not outlive them. A null origin makes every
// absolute URL absent.
struct UrlBase {
  const config::SiteOrigin *origin;
  std::string_view base_path;

  std::optional<std::string> absolute(std::string_view path_text) const {
    if (!origin) {
      return std::nullopt;
    }
    return asset::absolute_url(*origin, base_path, path_text);
  }
};

std::optional<std::string> instant_text_of(const std::optional<config::Instant> &instant) {
  return instant ? std::optional(feed::rfc3339_text(*instant)) : std::nullopt;
}

// The texts, dates and directory of the page.
void take_fields(ResolvedPage &resolved, PageDefinition &page) {
  MetadataValues &metadata = page.metadata;
  resolved.weight = page.weight;
  resolved.dir = std::move(page.directory);
  resolved.subdirs = std::move(page.child_directories);
  resolved.directory = std::move(page.page_directory);
  resolved.path = std::move(page.output_path);
  // The path has just been moved, so the name is read from its new place: "blog/a/index.html"
  // gives "index.html". A page without an output path gets no filename.
  if (resolved.path) {
    resolved.filename = resolved.path->components().back();
  }
  resolved.toc = std::move(page.table_of_contents);
  if (page.margin_footnote_plan) {
    // The name is copied because the plan that holds it is moved in the next statement and keeps
    // its own.
    std::string content = page.margin_footnote_plan->content;
    resolved.footnotes =
        ResolvedFootnotes{std::move(content), std::move(*page.margin_footnote_plan)};
  }
  if (metadata.title) {
    resolved.title = std::move(metadata.title->text);
  }
  resolved.description = std::move(metadata.description);
  if (metadata.summary) {
    resolved.summary = std::move(metadata.summary->text);
  }
  if (metadata.authors) {
    resolved.authors = std::move(metadata.authors->names);
  }
  resolved.published = instant_text_of(metadata.published);
  resolved.updated = instant_text_of(metadata.updated);
  resolved.extra = std::move(metadata.extra);
  resolved.draft = page.draft;
}

// The contents as templates see them, with the prepared Markdown.
void take_contents(ResolvedPage &resolved, PageDefinition &page, PreparedPageMarkdown &prepared) {
  // Map keys are const, so the name is copied while the value is moved.
  for (auto &[name, content] : page.declared_contents) {
    resolved.content.emplace(name, std::move(content.value));
  }
  resolved.markdown_content_names = std::move(page.markdown_content_names);
  resolved.renderer_markers = std::move(prepared.renderer_markers);
  resolved.component_plans = std::move(prepared.component_plans);
  resolved.markdown_sources = std::move(prepared.markdown_sources);
  resolved.reading_stats = std::move(prepared.reading_stats);
}

ResolvedPage resolve_page(PageDefinition &page, PreparedPageMarkdown &prepared,
                          Translations &translations, const UrlBase &urls) {
  ResolvedPage resolved{.id = page.page_id};
  // This has to come before take_fields, which moves the output path out of the page.
  if (page.output_path) {
    resolved.absolute_url = urls.absolute(page.output_path->text());
  }
  take_fields(resolved, page);
  take_contents(resolved, page, prepared);
  // Each entry's path is read without a check, so every translation must have one, unlike the page
  // itself.
  for (auto &[locale, entry] : translations) {
    entry.absolute_url = urls.absolute(entry.path->text());
  }
  resolved.translations = std::move(translations);
  return resolved;
}

} // namespace

PageOutputIndex make_page_output_index(const std::map<bcp47::Locale, PageMap> &pages) {
  PageOutputIndex index;
  for (const auto &[locale, map] : pages) {
    // Indexing creates the entry, so a locale without pages is present too.
    PageOutputs &outputs = index[locale];
    outputs.numbers = map.numbers;
    outputs.pages.reserve(map.pages.size());
    for (const PageDefinition &page : map.pages) {
      // A page without an output path is added as well, which keeps each position in this list
      // equal to the page's position in map.pages.
      outputs.pages.push_back(page.output_path);
    }
  }
  return index;
}

ResolvedPages resolve_page_catalog(std::map<bcp47::Locale, PageMap> pages, PreparedPages prepared,
                                   PageTranslations translations,
                                   std::shared_ptr<const PageOutputIndex> output_index,
                                   std::shared_ptr<const ExcludedDrafts> excluded_drafts,
                                   const config::SiteOrigin *origin, std::string_view base_path) {
  const UrlBase urls{origin, base_path};
  auto catalog = std::make_shared<ResolvedPageCatalog>();
  for (auto &[locale, map] : pages) {
    ResolvedLocalePages &resolved = (*catalog)[locale];
    resolved.numbers = map.numbers;
    // Both maps need an entry for every locale of `pages`, even one without pages; a missing one
    // ends the process.
    std::vector<PreparedPageMarkdown> &locale_prepared = entry_of(prepared, locale).pages;
    std::vector<Translations> &locale_translations = entry_of(translations, locale).pages;
    // Each loaded page goes as soon as its resolved form exists, and that
    // form takes the storage the loaded page gave up: the two forms of the
    // whole site are never held at once.
    for (PageNumber number = 0; !map.pages.empty(); ++number) {
      // `number` rises with each page taken from the front, so after two pages the front is the
      // third one and `number` is 2. Both lists must hold at least as many entries as there are
      // pages, in the same order.
      resolved.pages.push_back(resolve_page(map.pages.front(), locale_prepared[number],
                                            locale_translations[number], urls));
      map.pages.pop_front();
      // Moving the rest into a local frees it when this round ends. The emptied element stays in
      // the vector, so later numbers still fit.
      const PreparedPageMarkdown released_markdown = std::move(locale_prepared[number]);
    }
  }
  return {std::move(catalog), std::move(output_index), std::move(excluded_drafts)};
}

} // namespace zarvo::site
