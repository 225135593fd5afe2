/*
 * Turns the taxonomy settings and the loaded pages into terms, member lists and routes, one locale
 * after another. For each taxonomy the pages are first checked against its source collection, then
 * the collection's members feed a collector that groups equal terms, refuses colliding routes and
 * hands the terms back in collation order. From those ordered terms each page's own links are
 * built, which is why the two steps cannot be swapped. Counterpart links come last, because they
 * need the terms of every locale. The first failure ends the whole resolution, and nothing partial
 * is returned.
 */
#include "src/site/taxonomy/resolve_taxonomies.h"

#include "src/site/basics/invariant.h"
#include "src/site/collection/collation.h"
#include "src/site/index/sibling_list.h"
#include "src/site/taxonomy/term_counterparts.h"

#include <algorithm>

namespace zarvo::site::taxonomy {
namespace {

using Error = errors::TaxonomyError;

// Returns a reference into the definition, so the definition must outlive its use. A null source
// breaks a rule of loading and is not reported as a user's error.
const diagnostics::SharedSource &config_source(const config::TaxonomyDefinition &definition) {
  if (!definition.source) {
    invariant_broken("loaded taxonomy configuration retains source origins");
  }
  return definition.source;
}

// References come out in name order, two per taxonomy and independent of locales: one taxonomy
// gives two entries even when the site has several locales. Each carries the span of its setting,
// so that a problem with the template can point there.
std::vector<TemplateReference> template_references(const config::TaxonomyMap &definitions) {
  std::vector<TemplateReference> references;
  for (const auto &[name, definition] : definitions) {
    const diagnostics::SharedSource &source = config_source(definition);
    references.push_back({definition.index_template, source, definition.index_template_span});
    references.push_back({definition.term_template, source, definition.term_template_span});
  }
  return references;
}

// A page's assignments are in byte order of the taxonomy name, so a page that
// carries every one of many taxonomies is searched, not walked, per taxonomy.
const TaxonomyAssignment *assignment_of(const PageDefinition &page, std::string_view taxonomy) {
  // The binary search relies on the page's assignments being sorted by taxonomy name; on an
  // unsorted list it could miss one that is present.
  const auto found =
      std::lower_bound(page.taxonomies.begin(), page.taxonomies.end(), taxonomy,
                       [](const TaxonomyAssignment &assignment, std::string_view name) {
                         return std::string_view(assignment.taxonomy) < name;
                       });
  // lower_bound yields the first name not less than the wanted one, so the name must still be
  // compared: searching "tags" among "authors" and "topics" stops at "topics", which means not
  // assigned.
  if (found == page.taxonomies.end() || found->taxonomy != taxonomy) {
    return nullptr;
  }
  // The pointer leads into the page's own vector and is valid only while that page stays in place.
  return &*found;
}

bool declares_collection(const PageDefinition &page, std::string_view collection) {
  return std::any_of(page.collections.begin(), page.collections.end(),
                     [&](const CollectionMembership &m) { return m.name == collection; });
}

// Gives an error about a whole assignment one term to point at. An empty list would make front()
// undefined, hence the check before it.
const site::TaxonomyTerm &first_term(const TaxonomyAssignment &assignment) {
  if (assignment.terms.empty()) {
    invariant_broken("loaded taxonomy memberships have a term");
  }
  return assignment.terms.front();
}

// A page that assigns the taxonomy without declaring its source collection.
Error outside_collection(const files::PageId &id, const std::string &name,
                         const config::TaxonomyDefinition &definition,
                         const TaxonomyAssignment &assignment) {
  const site::TaxonomyTerm &term = first_term(assignment);
  std::vector<errors::SourceCollectionOrigin> origins;
  // The related origin is optional here: without a source the error still names the page and its
  // term, and only the pointer to the `collection` setting is left out.
  if (definition.source) {
    origins.push_back({definition.source, definition.collection_span});
  }
  return Error{Error::OutsideCollection{id.spelling(), name, definition.collection, term.source,
                                        term.span, std::move(origins),
                                        "add this page to collection " + definition.collection +
                                            ", or remove its " + name + " terms"}};
}

// The terms that the collection's members assign, in member order of first
// declaration; routes are checked for portable collisions on the way.
class TermCollector {
public:
  explicit TermCollector(const std::string &taxonomy) : taxonomy_(taxonomy) {}

  std::optional<Error> add(const files::PageId &member, const site::TaxonomyTerm &declaration) {
    // A term seen before has passed the checks below with this very text.
    if (const auto seen = terms_.find(declaration.term); seen != terms_.end()) {
      // A repeated term only gains a member. Its source and span stay those of the first
      // declaration, which is what page 1 of its listing later points at.
      seen->second.pages.push_back(member);
      return std::nullopt;
    }
    // The check uses the route's last component alone, since all terms of one taxonomy and locale
    // share the same root.
    std::string route = declaration.term + ".html";
    if (!output::validate_output_path(route)) {
      invariant_broken("taxonomy terms are validated as portable output components during page "
                       "loading");
    }
    // The key stands for the spelling that a portable file system would see. "Tag" and "tag" share
    // one, as do a composed and a decomposed "é", so the second to arrive finds the first
    // declaration here.
    const auto [key, fresh] = keys_.try_emplace(output::portable_path_key(route), &declaration);
    // The error points at the later declaration and relates the earlier one, so the order in which
    // members are added decides which is blamed.
    if (!fresh && key->second->term != declaration.term) {
      return Error{Error::Collision{
          taxonomy_,
          declaration.source,
          declaration.span,
          {errors::TermOrigin{key->second->source, key->second->span}},
          "use terms with distinct portable spelling; Zarvo does not choose one route for "
          "ambiguous names"}};
    }
    // The lookup above missed, so this inserts a new entry, and its source and span are fixed from
    // this declaration.
    auto [term, added] = terms_.try_emplace(
        declaration.term, TaxonomyTerm{declaration.term, {}, declaration.source, declaration.span});
    term->second.pages.push_back(member);
    return std::nullopt;
  }

  // Moves the terms out of the map, so it is to be called once, after the last add().
  std::vector<TaxonomyTerm> sorted(const LocaleCollator &collator) {
    std::vector<TaxonomyTerm> terms;
    for (auto &[text, term] : terms_) {
      terms.push_back(std::move(term));
    }
    // The map yields terms in byte order and the sort is stable, so terms that the collator holds
    // equal keep byte order and the result does not depend on the order of pages.
    std::stable_sort(terms.begin(), terms.end(), [&](const TaxonomyTerm &a, const TaxonomyTerm &b) {
      return collator.compare(a.term, b.term) < 0;
    });
    return terms;
  }

private:
  // Held by reference: the name must outlive the collector, so a temporary string must not be
  // passed.
  const std::string &taxonomy_;
  std::map<std::string, TaxonomyTerm> terms_;
  // Points at declarations inside the loaded pages, which must stay unmoved while terms are being
  // collected.
  std::map<std::string, const site::TaxonomyTerm *> keys_;
};

ResolvedTaxonomy make_resolved(const std::string &name,
                               const config::TaxonomyDefinition &definition,
                               std::vector<TaxonomyTerm> terms) {
  const diagnostics::SharedSource &source = config_source(definition);
  return {.name = name,
          .collection = definition.collection,
          .path = definition.path.portable_text(),
          .index_template = definition.index_template,
          .term_template = definition.term_template,
          .terms = std::move(terms),
          .path_origin = {source, definition.path_span},
          .per_page_origin = {source, definition.per_page_span},
          .per_page = definition.per_page,
          .sitemap = definition.sitemap};
}

// Every page that assigns the taxonomy `name` must declare its source
// collection; the first in page order that does not is the error.
std::optional<Error> check_source_collection(const PageMap &pages, const std::string &name,
                                             const config::TaxonomyDefinition &definition) {
  for (const PageDefinition &page : pages.pages) {
    const TaxonomyAssignment *assignment = assignment_of(page, name);
    if (assignment && !declares_collection(page, definition.collection)) {
      return outside_collection(page.page_id, name, definition, *assignment);
    }
  }
  return std::nullopt;
}

std::expected<ResolvedTaxonomy, Error>
resolve_one(const PageMap &pages, const LocaleCollections &collections, const std::string &name,
            const config::TaxonomyDefinition &definition, const LocaleCollator &collator) {
  // This looks at all pages of the locale. The loop below visits only the collection's members, so
  // it would silently drop the terms of a page outside it.
  if (auto failure = check_source_collection(pages, name, definition)) {
    return std::unexpected(std::move(*failure));
  }
  TermCollector collector(name);
  // Walking members in collection order gives each term's page list that order and makes the first
  // declaration well defined.
  for (const files::PageId &member : entry_of(collections, definition.collection).members) {
    const TaxonomyAssignment *assignment = assignment_of(entry_of(pages, member), name);
    if (!assignment) {
      continue;
    }
    for (const site::TaxonomyTerm &declaration : assignment->terms) {
      if (auto failure = collector.add(member, declaration)) {
        return std::unexpected(std::move(*failure));
      }
    }
  }
  return make_resolved(name, definition, collector.sorted(collator));
}

// Each page's terms: taxonomies by name, then terms in term order.
PageTerms page_terms_of(const PageMap &pages, const LocaleTaxonomies &taxonomies,
                        std::string_view prefix) {
  // One slot per page, indexed by page number, so a page without terms keeps an empty map. The
  // number lookup is shared with the page map.
  PageTerms terms{std::vector<TermsOfPage>(pages.pages.size()), pages.numbers};
  for (const auto &[name, taxonomy] : taxonomies) {
    const output::OutputPath root = taxonomy_root(prefix, taxonomy.path);
    for (const TaxonomyTerm &term : taxonomy.terms) {
      // The route is built once per term and copied to each of its pages. With prefix "de", path
      // "tags" and term "lyrik" it is "de/tags/lyrik.html".
      const output::OutputPath route = term_listing_route(root, term.term, 1);
      for (const files::PageId &page : term.pages) {
        const std::optional<PageNumber> number = pages.numbers->find(page);
        if (!number) {
          invariant_broken("term pages are loaded pages");
        }
        // Terms are visited in term order, so each page's list ends up in that order without a
        // sort, whatever order the page wrote them in.
        terms.pages[*number][name].push_back({term.term, route});
      }
    }
  }
  return terms;
}

} // namespace

std::expected<ResolvedTaxonomies, errors::SiteError>
resolve_taxonomies(const std::map<bcp47::Locale, PageMap> &pages,
                   const ResolvedCollections &collections, const config::TaxonomyMap &definitions,
                   LocalePrefixes prefixes) {
  ResolvedTaxonomies resolved;
  resolved.template_references = template_references(definitions);
  for (const auto &[locale, locale_pages] : pages) {
    // One collator serves all taxonomies of the locale, as the order of terms depends on the
    // locale alone.
    const LocaleCollator collator(locale);
    LocaleTaxonomies taxonomies;
    for (const auto &[name, definition] : definitions) {
      auto taxonomy =
          resolve_one(locale_pages, entry_of(collections, locale), name, definition, collator);
      if (!taxonomy) {
        return std::unexpected(errors::SiteError(std::move(taxonomy.error())));
      }
      taxonomies.emplace(name, std::move(*taxonomy));
    }
    // Must precede the move of `taxonomies` below, since the page links are read from it.
    resolved.page_terms.emplace(
        locale, page_terms_of(locale_pages, taxonomies, entry_of(prefixes, locale)));
    resolved.taxonomies.emplace(locale, std::move(taxonomies));
  }
  // Runs after the loop because a group in one locale refers to terms of others.
  auto counterparts = resolve_term_counterparts(resolved.taxonomies, definitions, prefixes);
  if (!counterparts) {
    return std::unexpected(errors::SiteError(std::move(counterparts.error())));
  }
  // Moved only now: the page terms and the counterparts above both read the prefixes.
  resolved.locale_prefixes = std::move(prefixes);
  resolved.term_counterparts = std::move(*counterparts);
  return resolved;
}

} // namespace zarvo::site::taxonomy
