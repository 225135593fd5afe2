/*
 * Turns the collection memberships declared on pages into sorted lists of page IDs, one per
 * configured collection and locale. For each locale the pages are first grouped by collection
 * name, then each group is checked for the value its order sorts by, and then it is sorted. The
 * check must come before the sort, because the comparison treats a missing value as a broken
 * invariant rather than an error to report. The first failure ends the whole run, and no partial
 * result is returned.
 */
#include "src/site/collection/resolve_collections.h"

#include "src/site/basics/invariant.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zarvo::site {
namespace {

using config::CollectionOrder;
using Error = errors::CollectionError;

// What a member must carry for an order to work. It also selects the sort key, so the check and
// the comparison cannot disagree about the field.
enum class Requirement { none, published, title, weight };

Requirement requirement_of(CollectionOrder order) {
  switch (order) {
  case CollectionOrder::published_asc:
  case CollectionOrder::published_desc:
    return Requirement::published;
  case CollectionOrder::title_asc:
  case CollectionOrder::title_desc:
    return Requirement::title;
  case CollectionOrder::weight_asc:
  case CollectionOrder::weight_desc:
    return Requirement::weight;
  // Orders that land here, such as id_desc, sort by the page ID, which needs no check.
  default:
    return Requirement::none;
  }
}

// Orders not listed here count as ascending, so a new descending order must be added.
bool descending(CollectionOrder order) {
  return order == CollectionOrder::published_desc || order == CollectionOrder::title_desc ||
         order == CollectionOrder::weight_desc || order == CollectionOrder::id_desc;
}

// The order's declaration in zarvo.toml, when the configuration kept it.
std::vector<errors::CollectionOrderOrigin>
order_origins(const config::CollectionDefinition &definition) {
  if (!definition.source) {
    return {};
  }
  return {{definition.source, definition.order_span}};
}

// The page must list `name`: callers reach this through a group that was filled from the same
// memberships.
const CollectionMembership &membership_of(const PageDefinition &page, std::string_view name) {
  for (const CollectionMembership &membership : page.collections) {
    if (membership.name == name) {
      return membership;
    }
  }
  invariant_broken("collection members keep their membership");
}

Error missing_weight(const PageDefinition &page, const CollectionMembership &membership,
                     const std::string &name, const config::CollectionDefinition &definition) {
  // Starts out pointing at the membership's source; the empty fields are filled below, depending
  // on whether the page wrote a weight at all.
  Error::MissingWeight error{page.page_id.spelling(),
                             name,
                             membership.source,
                             {},
                             {},
                             {},
                             "set a numeric weight, or use another collection order"};
  if (page.weight_span) {
    // The page writes a weight that is no number.
    error.source_code = page.source;
    // The span lies in the page's own source, so source and span are switched together, and the
    // membership moves to the related places.
    error.label = "this value is not a numeric collection weight";
    error.span = *page.weight_span;
    error.related.push_back(
        {errors::CollectionMembershipOrigin{membership.source, membership.span}});
  } else {
    error.label = "collection membership declared here; this collection orders by weight";
    error.span = membership.span;
  }
  for (errors::CollectionOrderOrigin &origin : order_origins(definition)) {
    error.related.push_back({std::move(origin)});
  }
  return {std::move(error)};
}

// The member's failure when it lacks what the order sorts by.
std::optional<Error> check_requirement(const PageDefinition &page, const std::string &name,
                                       const config::CollectionDefinition &definition) {
  const CollectionMembership &membership = membership_of(page, name);
  const std::string &id = page.page_id.spelling();
  switch (requirement_of(definition.order)) {
  case Requirement::published:
    if (!page.metadata.published) {
      return Error{Error::MissingPublished{
          id, name, membership.source, membership.span, order_origins(definition),
          "add a TOML local date-time as `published`, or use another collection order"}};
    }
    break;
  case Requirement::title:
    if (!page.metadata.title) {
      return Error{Error::MissingTitle{id, name, membership.source, membership.span,
                                       order_origins(definition),
                                       "add a title, or use another collection order"}};
    }
    break;
  case Requirement::weight:
    if (!page.weight) {
      return missing_weight(page, membership, name, definition);
    }
    break;
  case Requirement::none:
    break;
  }
  return std::nullopt;
}

// Compares by the order's key in ascending direction, whatever the order says;
// compare_collection_members applies the direction. Zero means a tie that the caller must break.
std::strong_ordering order_key(const PageDefinition &a, const PageDefinition &b,
                               CollectionOrder order, const LocaleCollator &collator) {
  switch (requirement_of(order)) {
  case Requirement::published: {
    if (!a.metadata.published || !b.metadata.published) {
      invariant_broken("published ordering was validated");
    }
    const config::Instant &x = *a.metadata.published;
    const config::Instant &y = *b.metadata.published;
    // Nanoseconds decide only within the same second: 10 s and 5 ns comes before 10 s and 7 ns,
    // and both before 11 s.
    if (x.seconds != y.seconds) {
      return x.seconds <=> y.seconds;
    }
    return x.nanoseconds <=> y.nanoseconds;
  }
  case Requirement::title:
    if (!a.metadata.title || !b.metadata.title) {
      invariant_broken("title ordering was validated");
    }
    return collator.compare(a.metadata.title->text, b.metadata.title->text);
  case Requirement::weight:
    if (!a.weight || !b.weight) {
      invariant_broken("weight ordering was validated");
    }
    return *a.weight <=> *b.weight;
  case Requirement::none:
    break;
  }
  return a.page_id.spelling().compare(b.page_id.spelling()) <=> 0;
}

} // namespace

bool compare_collection_members(const PageDefinition &a, const PageDefinition &b,
                                const config::CollectionDefinition &definition,
                                const LocaleCollator &collator) {
  const std::strong_ordering c = order_key(a, b, definition.order, collator);
  // For weight_desc, weights 3 and 1 compare as greater, so the page with 3 sorts first.
  if (c != 0) {
    return descending(definition.order) ? c > 0 : c < 0;
  }
  // Ties go by ascending ID even in a descending order, so two pages of equal weight keep the same
  // relative place in weight_asc and weight_desc. A page compared with itself gives false, as the
  // sort requires.
  return a.page_id.spelling() < b.page_id.spelling();
}

std::expected<LocaleCollections, errors::CollectionError>
resolve_locale_collections(const PageMap &pages, const config::CollectionMap &definitions,
                           const LocaleCollator &collator) {
  LocaleCollections collections;
  std::map<std::string, std::vector<const PageDefinition *>> members;
  for (const auto &[name, definition] : definitions) {
    collections.emplace(name, ResolvedCollection{.name = name});
    // Creates an empty list for each configured name, so a collection without members still
    // resolves, and the lookups below find an entry.
    members[name];
  }
  for (const PageDefinition &page : pages.pages) {
    for (const CollectionMembership &membership : page.collections) {
      // This runs over all pages before any sort value is checked, so a member without a template
      // is reported ahead of a missing title, date or weight elsewhere in the locale.
      if (!page.template_selection) {
        return std::unexpected(Error{Error::UnrenderedMember{
            page.page_id.spelling(), membership.name, membership.source, membership.span,
            "give this page a template, or remove it from the collection"}});
      }
      // Stores pointers into `pages`, which are used only within this call. A membership naming a
      // collection that is not configured breaks the invariant in entry_of.
      entry_of(members, membership.name).push_back(&page);
    }
  }
  for (auto &[name, collection] : collections) {
    const config::CollectionDefinition &definition = entry_of(definitions, name);
    auto &pages_of = entry_of(members, name);
    for (const PageDefinition *page : pages_of) {
      // Members are still in page order here, which decides the one reported when several lack the
      // value.
      if (auto failure = check_requirement(*page, name, definition)) {
        return std::unexpected(std::move(*failure));
      }
    }
    std::stable_sort(pages_of.begin(), pages_of.end(), [&](const auto &a, const auto &b) {
      return compare_collection_members(*a, *b, definition, collator);
    });
    std::vector<files::PageId> ordered;
    ordered.reserve(pages_of.size());
    for (const PageDefinition *page : pages_of) {
      ordered.push_back(page->page_id);
    }
    // Replaces the placeholder that held just the name; the map's keys stay untouched, so the loop
    // may go on.
    collection = make_resolved_collection(name, std::move(ordered));
  }
  return collections;
}

// Builds a collator for each locale, so the same titles may be ordered differently from one locale
// to the next. A locale's error is wrapped as a SiteError, and the locales resolved before it are
// dropped.
std::expected<ResolvedCollections, errors::SiteError>
resolve_collections(const std::map<bcp47::Locale, PageMap> &pages,
                    const config::CollectionMap &definitions) {
  ResolvedCollections resolved;
  for (const auto &[locale, locale_pages] : pages) {
    auto collections =
        resolve_locale_collections(locale_pages, definitions, LocaleCollator(locale));
    if (!collections) {
      return std::unexpected(errors::SiteError(std::move(collections.error())));
    }
    resolved.emplace(locale, std::move(*collections));
  }
  return resolved;
}

} // namespace zarvo::site
