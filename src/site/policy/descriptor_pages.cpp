/*
 * Moves the `pages` table from its raw form into a directory record, field by field. Each present
 * field goes through the reader for its kind, and the first failure is returned at once. Fields
 * left out are not touched, so a record still shows which settings its own descriptor wrote.
 */
#include "src/site/policy/descriptor_pages.h"

#include "src/config/failure.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

// The configuration is checked before the value. Without [sitemap], even `pages.sitemap = true` is
// told that the section is required, not that only false is accepted.
std::expected<void, errors::SiteError> apply_sitemap(const config::Spanned<bool> &sitemap,
                                                     DirectoryRecord &record,
                                                     const DefinitionText &file,
                                                     bool sitemap_configured) {
  if (!sitemap_configured) {
    return Failure(invalid_setting(file, sitemap.span,
                                   "field `pages.sitemap` requires [sitemap] in zarvo.toml"));
  }
  if (sitemap.value) {
    return Failure(invalid_setting(file, sitemap.span,
                                   "field `pages.sitemap` accepts only false; omit it to keep "
                                   "ordinary sitemap membership"));
  }
  // The only value that gets here is false, so its span is stored instead of the boolean. The span
  // tells later diagnostics where the exclusion was written.
  record.sitemap_exclusion = config::to_span(sitemap.span);
  return {};
}

// Runs `read` on the field when it is present and stores what it gives.
template <class Field, class Raw, class Read>
std::expected<void, errors::SiteError> apply(std::optional<Field> &field,
                                             const std::optional<Raw> &raw, Read read) {
  if (!raw) {
    return {};
  }
  // The field is assigned only after the reader succeeds, so a failed reading leaves its previous
  // content in place.
  auto value = read(*raw);
  if (!value) {
    return Failure(std::move(value.error()));
  }
  field = std::move(*value);
  return {};
}

} // namespace

// `record.source` must be set beforehand, since the memberships and the author list share it. On
// failure the record keeps the fields stored before the faulty one, so a caller should drop it.
std::expected<void, errors::SiteError>
apply_page_policy(const RawPagePolicy &pages, DirectoryRecord &record, const DefinitionText &file,
                  const config::CollectionMap &collections, bool sitemap_configured) {
  if (pages.sitemap) {
    if (auto applied = apply_sitemap(*pages.sitemap, record, file, sitemap_configured); !applied) {
      return applied;
    }
  }
  auto toc = apply(record.toc, pages.toc, [&](const toml::Value &value) {
    // The dotted name is the section searched for the key's label. The bare `toc` would look for a
    // [toc] section instead of [pages.toc].
    return read_toc_policy(value, file, "pages.toc");
  });
  if (!toc) {
    return toc;
  }
  auto footnotes = apply(record.footnotes, pages.footnotes, [&](const toml::Value &value) {
    return read_footnotes_policy(value, file, "pages.footnotes");
  });
  if (!footnotes) {
    return footnotes;
  }
  // An empty or missing `required` list also passes through the reader here. Without a metadata
  // table, the record's page requirements are left as they were.
  if (pages.metadata) {
    auto requirements =
        read_metadata_requirements(pages.metadata->required.value, file, RequirementFlavour::page);
    if (!requirements) {
      return Failure(std::move(requirements.error()));
    }
    record.page_requirements = std::move(*requirements);
  }
  auto template_setting =
      apply(record.template_setting, pages.template_value,
            [&](const toml::Value &value) { return read_template_setting(value, file); });
  if (!template_setting) {
    return template_setting;
  }
  auto memberships = apply(record.collections, pages.collections, [&](const RawTextList &names) {
    return check_configured_names(names.value, collections, file, record.source);
  });
  if (!memberships) {
    return memberships;
  }
  return apply(record.authors, pages.authors, [&](const RawTextList &list) {
    auto authors = read_authors(list, file);
    if (authors) {
      // The authors are tied to this descriptor's source so that a later fault in an inherited
      // list can be shown in the file that wrote it.
      authors->origin = record.source;
    }
    return authors;
  });
}

} // namespace zarvo::site
