/*
 * Turns the collections named by each index into sets of page IDs, and the selected pages into
 * search documents. The selection comes first, per locale and index; locale_selection then unites
 * a locale's sets, and a SearchPageSelection walks one set and builds a document per page.
 * Building a document moves the page's sections out of the prepared Markdown, so a page should be
 * walked once per locale and its document shared.
 */
#include "src/site/search/search_pages.h"

#include "src/asset/site_urls.h"
#include "src/site/basics/invariant.h"
#include "src/site/feed/rfc3339.h"

namespace zarvo::site::search {
namespace {

std::optional<std::string> time_text(const std::optional<config::Instant> &instant) {
  if (!instant) {
    return std::nullopt;
  }
  return feed::rfc3339_text(*instant);
}

std::optional<std::string> text_of(const std::optional<SpannedText> &text) {
  if (!text) {
    return std::nullopt;
  }
  return text->text;
}

// Every configured taxonomy with the page's terms in it, in name order.
std::map<std::string, std::vector<std::string>> taxonomy_terms(const PageDefinition &page,
                                                               const config::TaxonomyMap &all) {
  std::map<std::string, std::vector<std::string>> terms;
  for (const auto &[name, definition] : all) {
    // Creates the entry before looking for terms, so a taxonomy the page does not use stays in the
    // map with an empty list.
    auto &list = terms[name];
    for (const TaxonomyAssignment &assignment : page.taxonomies) {
      if (assignment.taxonomy == name) {
        for (const TaxonomyTerm &term : assignment.terms) {
          list.push_back(term.term);
        }
      }
    }
  }
  return terms;
}

// The page's sections, contents in name order; moved out of the prepared
// record, which serves exactly one document per locale.
std::vector<markdown::SearchSection> take_sections(PreparedPageMarkdown *prepared) {
  std::vector<markdown::SearchSection> sections;
  if (!prepared || !prepared->search_sections) {
    return sections;
  }
  for (auto &[content, list] : *prepared->search_sections) {
    std::ranges::move(list, std::back_inserter(sections));
    // Leaves the names with empty lists, so taking the sections of the same page again yields
    // none.
    list.clear();
  }
  return sections;
}

} // namespace

SearchSelection make_search_selection(const ResolvedCollections &collections,
                                      const config::SearchMap &definitions) {
  SearchSelection selection;
  for (const auto &[locale, named] : collections) {
    // Creates the locale's entry even when no index is configured.
    auto &indexes = selection[locale];
    for (const auto &[name, definition] : definitions) {
      auto &members = indexes[name];
      for (const std::string &collection : definition.collections) {
        const auto &members_of = entry_of(named, collection).members;
        // The set drops a page that an earlier collection already gave and sorts by ID. With {b,
        // a} and {a, c} the index gets a, b, c.
        members.insert(members_of.begin(), members_of.end());
      }
    }
  }
  return selection;
}

SearchMembers locale_selection(const std::map<std::string, SearchMembers> &indexes) {
  SearchMembers all;
  for (const auto &[name, members] : indexes) {
    all.insert(members.begin(), members.end());
  }
  return all;
}

std::optional<std::pair<files::PageId, SearchDocument>> SearchPageSelection::next() {
  if (next_ == end_) {
    return std::nullopt;
  }
  const files::PageId &id = *next_++;
  // A page map without numbers is treated like an ID that is not found: both mean that the
  // selection and the pages do not belong together.
  const std::optional<PageNumber> number =
      sources_.pages.numbers ? sources_.pages.numbers->find(id) : std::nullopt;
  if (!number) {
    invariant_broken("selected search pages remain in the resolved catalog");
  }
  return std::pair{id, document_of(*number)};
}

SearchDocument SearchPageSelection::document_of(PageNumber number) {
  const PageDefinition &page = sources_.pages.pages[number];
  if (!page.output_path) {
    invariant_broken("collections contain only rendered pages");
  }
  // Pages and prepared Markdown share their numbering. Without prepared Markdown the document
  // simply has no sections.
  PreparedPageMarkdown *prepared = sources_.prepared ? &sources_.prepared->pages[number] : nullptr;
  const MetadataValues &meta = page.metadata;
  // The values follow the field order of SearchDocument. Several neighbours have the same type, so
  // a swap here would still compile.
  return {page.page_id.spelling(),
          asset::site_url(sources_.base_path, page.output_path->portable_text()),
          take_sections(prepared),
          text_of(meta.title),
          meta.description,
          text_of(meta.summary),
          time_text(meta.published),
          time_text(meta.updated),
          taxonomy_terms(page, sources_.taxonomies),
          page.draft};
}

} // namespace zarvo::site::search
