// A page as templates see it: the 21 keys that every page view shares
// (`id` through `weight`), made from the page's resolved record, and the
// nested values they are made of.
#pragma once

#include "src/site/basics/resolved_page.h"
#include "src/template/runtime/values/view_map.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::templates {

// The record keys of `page`, each written into `map`: id, absolute_url
// (left out without one), path, dir, filename, subdirs, content, markdown,
// toc, footnotes, draft, title, description, summary, authors, published,
// updated, extra, translations, directory, weight. With `text_owner`, which
// keeps `page` alive, the long texts of `content` view the page's own.
void write_page_context_fields(ViewMap &map, const site::ResolvedPage &page,
                               const std::shared_ptr<const void> &text_owner = nullptr);

// The number of keys write_page_context_fields writes for `page`.
std::size_t page_context_field_count(const site::ResolvedPage &page);

vexa::Value text_list_value(const std::vector<std::string> &texts);
vexa::Value page_id_list_value(const std::vector<files::PageId> &ids);
// An array of the names, or none when the page has no author list.
vexa::Value authors_value(const std::optional<std::vector<std::string>> &authors);
vexa::Value toc_value(const std::optional<markdown::PageTableOfContents> &toc);
vexa::Value footnotes_value(const std::optional<site::ResolvedFootnotes> &footnotes);
vexa::Value content_stats_value(const std::map<std::string, site::ReadingStatistics> &stats);
vexa::Value translation_links_value(const site::Translations &translations);
vexa::Value directory_view_value(const site::PageDirectory &directory);

} // namespace zarvo::templates
