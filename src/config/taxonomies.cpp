/*
 * Turns the raw taxonomy tables into definitions keyed by name, and stops at the first failure.
 * For each table the name is checked first, then the collection it refers to, then paths,
 * templates, paging, sitemap switch and counterpart groups. The collections and the i18n table
 * must therefore be validated before this runs. The owner text built from the taxonomy name is
 * passed down so that messages say which table they concern.
 */
#include "src/config/taxonomies.h"

#include "src/config/entry_checks.h"
#include "src/config/names.h"
#include "src/config/series_config.h"

namespace zarvo::config {
namespace {

using CounterpartGroup = std::map<bcp47::Locale, CounterpartTerm>;

// Gives the terms of one group by parsed locale. Failures about the group as a whole point at its
// name, those about a locale at its key, and an empty term at the term itself.
Checked<CounterpartGroup> check_group(const std::string &owner, const I18nConfig &i18n,
                                      const Named<RawCounterpartGroup> &entry) {
  const std::string &group = entry.name.value;
  if (is_blank(group)) {
    return config_failure(owner + " counterpart group names must not be empty", entry.name.span);
  }
  const std::string subject = owner + " counterpart group " + group;
  // A group links terms across locales, so a single entry would have no counterpart.
  if (entry.value.size() < 2) {
    return config_failure(subject + " must declare at least two locales", entry.name.span);
  }
  CounterpartGroup terms;
  for (const auto &[key, term] : entry.value) {
    // The key is quoted as written here because it may not parse; later messages use the canonical
    // form.
    auto locale = check_config_locale(subject + " locale " + key.value, key);
    if (!locale) {
      return std::unexpected(std::move(locale.error()));
    }
    const std::string canonical = bcp47::to_string(*locale);
    if (!i18n.locales.contains(*locale)) {
      return config_failure(subject + " locale " + canonical + " is not configured", key.span);
    }
    // Just the empty string is refused. A term of spaces passes, and is stored untrimmed.
    if (term.value.empty()) {
      return config_failure(subject + " has an empty term for locale " + canonical, term.span);
    }
    // The locale is moved last, since the lookup above still reads it.
    terms.emplace(std::move(*locale), CounterpartTerm{term.value, to_span(term.span)});
  }
  return terms;
}

// The checks after the name and the collection.
Checked<TaxonomyDefinition> check_taxonomy(const std::string &owner,
                                           const RawTaxonomyDefinition &raw, const I18nConfig &i18n,
                                           bool sitemap_configured) {
  auto path = check_entry_path(owner, raw.path);
  if (!path) {
    return std::unexpected(std::move(path.error()));
  }
  auto index_template = check_template(owner, "index_template", raw.index_template);
  if (!index_template) {
    return std::unexpected(std::move(index_template.error()));
  }
  auto term_template = check_template(owner, "term_template", raw.term_template);
  if (!term_template) {
    return std::unexpected(std::move(term_template.error()));
  }
  // Built only now because the path and the two templates have no default value in the struct and
  // must come from checked results. The collection name is copied unchecked, as the caller has
  // already looked it up.
  TaxonomyDefinition taxonomy{.collection = raw.collection.value,
                              .path = std::move(*path),
                              .index_template = std::move(*index_template),
                              .term_template = std::move(*term_template)};
  // The fields from here on have defaults, so they are stored into the existing object one by one.
  if (auto failure = store(taxonomy.per_page, check_positive(owner, "per_page", raw.per_page))) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure = store(taxonomy.sitemap, check_listing_sitemap(raw.sitemap, owner + " sitemap",
                                                                   sitemap_configured))) {
    return std::unexpected(std::move(*failure));
  }
  for (const Named<RawCounterpartGroup> &group : raw.counterparts) {
    auto terms = check_group(owner, i18n, group);
    if (!terms) {
      return std::unexpected(std::move(terms.error()));
    }
    taxonomy.counterparts.emplace(group.name.value, std::move(*terms));
  }
  // The spans keep the places in the configuration text for later steps. The source they refer to
  // stays unset here and is filled by load_site_config.
  taxonomy.collection_span = to_span(raw.collection.span);
  taxonomy.path_span = to_span(raw.path.span);
  taxonomy.index_template_span = to_span(raw.index_template.span);
  taxonomy.term_template_span = to_span(raw.term_template.span);
  taxonomy.per_page_span = to_span(raw.per_page.span);
  return taxonomy;
}

} // namespace

Checked<TaxonomyMap> validate_taxonomies(const NamedMap<RawTaxonomyDefinition> &raw,
                                         const CollectionMap &collections, const I18nConfig &i18n,
                                         bool sitemap_configured) {
  TaxonomyMap taxonomies;
  for (const auto &[name, definition] : raw) {
    if (auto valid = check_entry_name("taxonomy", name); !valid) {
      return std::unexpected(std::move(valid.error()));
    }
    // For a taxonomy named tags, a group news with one locale gives "taxonomy tags counterpart
    // group news must declare at least two locales".
    const std::string owner = "taxonomy " + name.value;
    if (auto failure = check_collection_reference(collections, owner, definition.collection)) {
      return std::unexpected(std::move(*failure));
    }
    auto taxonomy = check_taxonomy(owner, definition, i18n, sitemap_configured);
    if (!taxonomy) {
      return std::unexpected(std::move(taxonomy.error()));
    }
    taxonomies.emplace(name.value, std::move(*taxonomy));
  }
  return taxonomies;
}

} // namespace zarvo::config
