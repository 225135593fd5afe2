/*
 * Checks the counterpart groups of the configuration and turns them into one lookup table per
 * locale and taxonomy, leading from a term to its counterparts in the other locales. Each taxonomy
 * gets its own GroupLinker: link runs once per group and collects results by locale, then take
 * hands out the finished tables. Within link, claim validates each term and computes its route
 * before the terms are joined with one another. The first error ends the whole resolution.
 */
#include "src/site/taxonomy/term_counterparts.h"

#include "src/site/basics/invariant.h"

#include <algorithm>

namespace zarvo::site::taxonomy {
namespace {

using Error = errors::TaxonomyError;

struct GroupEntry {
  std::string term;
  bcp47::Locale locale;
  output::OutputPath route;
};

// Compares bytes, so "Cats" does not match a term "cats".
bool has_term(const ResolvedTaxonomy &taxonomy, std::string_view term) {
  return std::any_of(taxonomy.terms.begin(), taxonomy.terms.end(),
                     [&](const TaxonomyTerm &t) { return t.term == term; });
}

// One taxonomy's groups: the terms claimed so far and the tables in the
// making, by locale.
class GroupLinker {
public:
  GroupLinker(const std::map<bcp47::Locale, LocaleTaxonomies> &taxonomies, const std::string &name,
              const config::TaxonomyDefinition &definition, const LocalePrefixes &prefixes)
      : taxonomies_(taxonomies), name_(name), definition_(definition), prefixes_(prefixes) {
    // claim copies this source into its errors and origins, so it has to be present before the
    // first link.
    if (!definition.source) {
      invariant_broken("loaded taxonomy configuration retains source origins");
    }
  }

  std::optional<Error> link(const std::string &group,
                            const std::map<bcp47::Locale, config::CounterpartTerm> &terms) {
    // The whole group is claimed before any of it is linked. A failed claim therefore leaves
    // pending_ untouched, though claims made earlier in the group stay in claimed_.
    std::vector<GroupEntry> entries;
    for (const auto &[locale, declared] : terms) {
      auto entry = claim(group, locale, declared);
      if (!entry) {
        return std::move(entry.error());
      }
      entries.push_back(std::move(*entry));
    }
    // Each entry receives all the others. With en "cats", de "katzen" and fr "chats", the en table
    // maps "cats" to the de and fr terms, and so on around the group. A group with a single locale
    // yields an empty map.
    for (const GroupEntry &entry : entries) {
      CounterpartMap others;
      for (const GroupEntry &other : entries) {
        if (other.locale != entry.locale) {
          others.emplace(other.locale, TermCounterpart{other.term, other.route});
        }
      }
      // claim admits a pair of locale and term once per linker, so this assignment cannot
      // overwrite the links of another group.
      pending_[entry.locale][entry.term] = std::move(others);
    }
    return std::nullopt;
  }

  // The finished table of `locale`, empty when no group mentions it.
  SharedCounterpartTable take(const bcp47::Locale &locale) {
    // extract removes the table from pending_, so take must come after the last link; a second
    // call for the same locale would return an empty table.
    auto table = pending_.extract(locale);
    return std::make_shared<const CounterpartTable>(table ? std::move(table.mapped())
                                                          : CounterpartTable{});
  }

private:
  std::expected<GroupEntry, Error> claim(const std::string &group, const bcp47::Locale &locale,
                                         const config::CounterpartTerm &declared) {
    const ResolvedTaxonomy &taxonomy = entry_of(entry_of(taxonomies_, locale), name_);
    const diagnostics::SharedSource &source = definition_.source;
    if (!has_term(taxonomy, declared.term)) {
      return std::unexpected(Error{Error::MissingCounterpartTerm{
          name_, group, bcp47::to_string(locale), declared.term, source, declared.span}});
    }
    // try_emplace keeps the first claim when the pair is taken. If two groups both name en "cats",
    // the second fails, and its error carries its own span together with the origin of the first.
    const auto [first, fresh] =
        claimed_.try_emplace({locale, declared.term}, SourceOrigin{source, declared.span});
    if (!fresh) {
      return std::unexpected(Error{Error::DuplicateCounterpartTerm{
          name_,
          bcp47::to_string(locale),
          declared.term,
          source,
          declared.span,
          {errors::CounterpartTermOrigin{first->second.source_code, first->second.span}}}});
    }
    const output::OutputPath root = taxonomy_root(entry_of(prefixes_, locale), taxonomy.path);
    return GroupEntry{declared.term, locale, term_listing_route(root, declared.term, 1)};
  }

  // These references are not owned, so the linker must not outlive the constructor's arguments.
  const std::map<bcp47::Locale, LocaleTaxonomies> &taxonomies_;
  const std::string &name_;
  const config::TaxonomyDefinition &definition_;
  const LocalePrefixes &prefixes_;
  std::map<std::pair<bcp47::Locale, std::string>, SourceOrigin> claimed_;
  std::map<bcp47::Locale, CounterpartTable> pending_;
};

} // namespace

std::expected<TermCounterparts, errors::TaxonomyError>
resolve_term_counterparts(const std::map<bcp47::Locale, LocaleTaxonomies> &taxonomies,
                          const config::TaxonomyMap &definitions, const LocalePrefixes &prefixes) {
  TermCounterparts result;
  for (const auto &[name, definition] : definitions) {
    GroupLinker linker(taxonomies, name, definition, prefixes);
    for (const auto &[group, terms] : definition.counterparts) {
      if (auto failure = linker.link(group, terms)) {
        return std::unexpected(std::move(*failure));
      }
    }
    // Runs over all locales, not just those named in groups, so that later lookups find a table
    // for each.
    for (const auto &[locale, locale_taxonomies] : taxonomies) {
      result[locale].emplace(name, linker.take(locale));
    }
  }
  return result;
}

} // namespace zarvo::site::taxonomy
