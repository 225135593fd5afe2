// The render-time form of the loaded pages: every page of every locale as
// templates and views see it, with its absolute URLs, its dates as RFC 3339
// texts and its prepared Markdown. A page keeps the number it was given
// when its locale was loaded: what the model derives for a page on the way
// (its prepared Markdown, its translations) sits at that number in a list
// of its own, and the resolved page at that number in its locale's list.
// Built once, last in the site model, and read-only afterwards.
#pragma once

#include "src/config/locale_id.h"
#include "src/markdown/headings/headings.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/output/output_path.h"
#include "src/site/index/page_link.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/page/boxed_optional.h"
#include "src/site/page/page_definition.h"
#include "src/site/page/prepared_markdown.h"
#include "src/site/page/references.h"
#include "src/structured/structured_value.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zarvo::site {

// A page's counterpart in another locale.
struct TranslationEntry {
  files::PageId id;
  output::SharedOutputPath path; // the counterpart's output path, never null
  std::optional<std::string> absolute_url{};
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

// The fields a page view shows come first, in the order of the view's keys:
// a listing reads every one of them for each member, and a record read from
// front to back is read fastest. What only the page's own render reads
// comes after them.
struct ResolvedPage {
  std::optional<std::string> absolute_url{};         // with an origin and an output path
  std::optional<std::vector<std::string>> authors{}; // absent when the page names none
  // Every declared content; a Markdown content holds its prepared text.
  std::map<std::string, structured::StructuredValue> content{};
  std::optional<std::string> description{};
  std::string dir{};
  PageDirectory directory{};
  bool draft = false;
  structured::StructuredValue extra{};
  std::optional<std::string_view> filename{}; // the last component of `path`
  BoxedOptional<ResolvedFootnotes> footnotes{};
  files::PageId id;
  std::map<std::string, ReadingStatistics> reading_stats{};
  output::SharedOutputPath path{}; // present when rendered

  std::optional<std::string> published{}; // RFC 3339 in UTC
  std::vector<std::string> subdirs{};
  std::optional<std::string> summary{};
  std::optional<std::string> title{};
  BoxedOptional<markdown::PageTableOfContents> toc{};
  Translations translations{};
  std::optional<std::string> updated{};
  // Absent when the page takes no part in sibling ordering.
  std::optional<std::int64_t> weight{};

  std::set<std::string> markdown_content_names{};
  std::map<std::string, std::vector<markdown::RendererMarker>> renderer_markers{};
  std::map<std::string, std::shared_ptr<const markdown::ComponentPlan>> component_plans{};
  std::map<std::string, MarkdownSourceText> markdown_sources{};
};

// One locale's resolved pages by page number, in a list of the same kind as
// the loaded pages': each resolved page is made just as its loaded page
// frees its storage, and takes that storage over, where one block for the
// whole list would be new memory beside every loaded page.
using ResolvedPageList = std::deque<ResolvedPage>;
using ResolvedLocalePages = NumberedPages<ResolvedPage, ResolvedPageList>;
// Every page of every locale (a locale without pages has an empty list).
using ResolvedPageCatalog = std::map<bcp47::Locale, ResolvedLocalePages>;

// The record of `id` in `locale`, or null.
const ResolvedPage *lookup_page(const ResolvedPageCatalog &catalog, const bcp47::Locale &locale,
                                std::string_view spelling);

// The catalogue as member_page_link reads it: a page's title and draft flag.
class CatalogPageLookup final : public ResolvedPageLookup {
public:
  explicit CatalogPageLookup(const ResolvedPageCatalog &catalog) : catalog_(catalog) {}
  std::optional<LinkedPage> lookup_page(const bcp47::Locale &locale,
                                        std::string_view spelling) const override;

private:
  const ResolvedPageCatalog &catalog_;
};

} // namespace zarvo::site
