// The render-time form of the loaded pages: every page of every locale as
// templates and views see it, with its absolute URLs, its dates as RFC 3339
// texts and its prepared Markdown, and the index of the pages' output
// paths. Built once, last in the site model, and read-only afterwards.
#pragma once

#include "src/config/locale_id.h"
#include "src/config/site_settings.h"
#include "src/markdown/headings/headings.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/output/output_path.h"
#include "src/site/index/page_link.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/page/page_definition.h"
#include "src/site/page/prepared_markdown.h"
#include "src/site/page/references.h"
#include "src/structured/structured_value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zarvo::site {

// A page's counterpart in another locale.
struct TranslationEntry {
  PageId id;
  std::string path;   // the counterpart's output path text
  std::string output; // the same, as the output path
  std::optional<std::string> absolute_url;
};

// By the counterpart locale's BCP 47 text, in byte order; never the page's
// own locale.
using Translations = std::map<std::string, TranslationEntry>;

// The margin-footnote settings of a page, with the name of the content they
// apply to (templates read it as footnotes.content).
struct ResolvedFootnotes {
  std::string content;
  markdown::MarginFootnotePlan plan;
};

struct ResolvedPage {
  // Absent when the page takes no part in sibling ordering.
  std::optional<std::int64_t> weight{};
  PageId id;
  std::string dir{};
  std::vector<std::string> subdirs{};
  PageDirectory directory{};
  std::optional<std::string> absolute_url{}; // with an origin and an output path
  std::optional<std::string> path{};         // the output path text; present when rendered
  std::optional<std::string> filename{};     // its last component
  std::optional<markdown::PageTableOfContents> toc{};
  std::optional<ResolvedFootnotes> footnotes{};
  std::optional<std::string> title{};
  std::optional<std::string> description{};
  std::optional<std::string> summary{};
  std::optional<std::vector<std::string>> authors{}; // absent when the page names none
  std::optional<std::string> published{};            // RFC 3339 in UTC
  std::optional<std::string> updated{};
  structured::StructuredValue extra{};
  // Every declared content; a Markdown content holds its prepared text.
  std::map<std::string, structured::StructuredValue> content{};
  std::set<std::string> markdown_content_names{};
  std::map<std::string, std::vector<markdown::RendererMarker>> renderer_markers{};
  std::map<std::string, std::shared_ptr<const markdown::ComponentPlan>> component_plans{};
  std::map<std::string, MarkdownSourceText> markdown_sources{};
  std::map<std::string, ReadingStatistics> reading_stats{};
  Translations translations{};
  bool draft = false;
};

// Every page of every locale (a locale without pages has an empty map).
using ResolvedPageCatalog = std::map<config::Locale, std::map<PageId, ResolvedPage, PageIdOrder>>;
// The output path of every page that has one.
using PageOutputIndex = std::map<config::Locale, PlannedOutputPaths>;

// The three shared parts that the resolved page catalogue step gives.
struct ResolvedPages {
  std::shared_ptr<const ResolvedPageCatalog> catalog;
  std::shared_ptr<const PageOutputIndex> output_index;
  std::shared_ptr<const ExcludedDrafts> excluded_drafts;
};

// What page preparation made of each page's Markdown, by locale and page.
using PreparedPages = std::map<config::Locale, std::map<PageId, PreparedPageMarkdown, PageIdOrder>>;
// Each page's counterparts in other locales (see translations.h).
using PageTranslations = std::map<config::Locale, std::map<PageId, Translations, PageIdOrder>>;

// The last step of the model: every loaded page moved into its render-time
// form, with absolute URLs (of the page and of its translations) when
// `origin` is set, its dates as RFC 3339 texts in UTC, and its prepared
// Markdown; and the output path of every page that has one. Every locale
// of `pages` is in both maps, also without pages. Cannot fail.
ResolvedPages resolve_page_catalog(std::map<config::Locale, PageMap> pages, PreparedPages prepared,
                                   PageTranslations translations,
                                   std::shared_ptr<const ExcludedDrafts> excluded_drafts,
                                   const config::SiteOrigin *origin, std::string_view base_path);

// Starts loading `page` into the cache without waiting for it. A listing
// page reads the records of members spread over a large site's heap; asked
// for together, their cache misses overlap instead of following each other.
void prefetch_page(const ResolvedPage &page);
// The same for the texts and the nested records that `page` points to. It
// reads those pointers, so it comes after prefetch_page of the whole batch.
void prefetch_page_texts(const ResolvedPage &page);

// The record of `id` in `locale`, or null.
const ResolvedPage *lookup_page(const ResolvedPageCatalog &catalog, const config::Locale &locale,
                                std::string_view spelling);

// The catalogue as member_page_link reads it: a page's title and draft flag.
class CatalogPageLookup final : public ResolvedPageLookup {
public:
  explicit CatalogPageLookup(const ResolvedPageCatalog &catalog) : catalog_(catalog) {}
  std::optional<LinkedPage> lookup_page(const config::Locale &locale,
                                        std::string_view spelling) const override;

private:
  const ResolvedPageCatalog &catalog_;
};

} // namespace zarvo::site
