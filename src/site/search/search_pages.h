// Which pages enter the search indexes of a locale and what each one
// contributes: the members of an index's collections, kept once per page in
// the byte order of their IDs, and for every selected page of a locale one
// SearchDocument that all the locale's indexes share.
#pragma once

#include "src/config/collections.h"
#include "src/config/taxonomies.h"
#include "src/markdown/analysis/analysis.h"
#include "src/site/collection/resolved_collection.h"
#include "src/site/loader/page_catalog.h"
#include "src/site/page/prepared_markdown.h"

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zarvo::site::search {

// Pages by the bytes of their IDs' spelling, each once.
using SearchMembers = std::set<files::PageId, PageIdOrder>;
// Per locale and index name the members of the index's collections.
using SearchSelection = std::map<bcp47::Locale, std::map<std::string, SearchMembers>>;

struct SearchDocument {
  std::string id;
  std::string url;                               // site_url of the output path: root-relative
  std::vector<markdown::SearchSection> sections; // contents by name, then stored order
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> summary;
  std::optional<std::string> published; // RFC 3339 in UTC
  std::optional<std::string> updated;
  // Every configured taxonomy by name, with the page's terms or none.
  std::map<std::string, std::vector<std::string>> taxonomies;
  bool draft = false;
};

// For every locale of `collections` and every configured index, the
// members of the index's collections. A page in several of them is listed
// once; the collections' own order does not survive.
SearchSelection make_search_selection(const ResolvedCollections &collections,
                                      const config::SearchMap &definitions);

// The pages of one locale that any of its indexes lists, each once.
SearchMembers locale_selection(const std::map<std::string, SearchMembers> &indexes);

// What a locale's documents are made of.
struct SearchPageSources {
  const PageMap &pages;
  // The locale's prepared Markdown; its search sections are moved out.
  NumberedPages<PreparedPageMarkdown> *prepared;
  const config::TaxonomyMap &taxonomies;
  std::string_view base_path;
};

// Walks a locale's selection one page at a time, building each page's
// document. Drafts are not filtered: a selected draft comes with draft true.
class SearchPageSelection {
public:
  // Borrows `selection`, which must outlive the walk.
  SearchPageSelection(const SearchMembers &selection, SearchPageSources sources)
      : next_(selection.begin()), end_(selection.end()), sources_(sources) {}

  // The next page with its document, or none at the end.
  std::optional<std::pair<files::PageId, SearchDocument>> next();

private:
  SearchDocument document_of(PageNumber number);

  SearchMembers::const_iterator next_;
  SearchMembers::const_iterator end_;
  SearchPageSources sources_;
};

} // namespace zarvo::site::search
