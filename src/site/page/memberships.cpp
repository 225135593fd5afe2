// The collections, Series and authors of a page.
#include "src/site/page/memberships.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/config/names.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

std::string not_configured(const std::string &id, const config::SeriesConfig &series) {
  std::string message = "series " + quoted_form::text(id) + " is not configured; ";
  // Returns early so that the message does not end in an empty list after "available Series: ".
  if (series.definitions.empty()) {
    return message + "no Series definitions are configured";
  }
  message += "available Series: ";
  bool first = true;
  for (const auto &[configured, definition] : series.definitions) {
    message += first ? configured : ", " + configured;
    first = false;
  }
  return message;
}

// The checks run from the ID to the position and stop at the first failure, so a repeated ID with
// position 0 is reported as a duplicate.
std::expected<SeriesMembership, errors::SiteError>
check_membership(const RawSeriesMembership &raw, const config::SeriesConfig &series,
                 const std::vector<SeriesMembership> &earlier, const PageReading &page) {
  auto id = config::parse_series_id(raw.id.value);
  if (!id) {
    return Failure(invalid_setting(page.text, raw.id.span, std::move(id.error())));
  }
  if (!series.definitions.contains(*id)) {
    return Failure(invalid_setting(page.text, raw.id.span, not_configured(*id, series)));
  }
  const diagnostics::Span id_span = config::to_span(raw.id.span);
  // `earlier` holds only entries that passed these checks. That is enough, because
  // read_page_series stops at the first one that fails.
  for (const SeriesMembership &first : earlier) {
    if (first.id == *id) {
      // Carries both places in the page: the repeated ID and, as the related one, its first use.
      return Failure(errors::DuplicateSeriesMembership{
          *id, page.source, id_span, {{page.source, first.id_span}}});
    }
  }
  if (raw.position.value < 1) {
    return Failure(invalid_setting(page.text, raw.position.span,
                                   "series position must be a positive integer"));
  }
  // The ID is moved only here, after the lookups and messages above have finished with it.
  return SeriesMembership{std::move(*id), page.source, raw.position.value, id_span,
                          config::to_span(raw.position.span)};
}

} // namespace

// The page's list replaces an inherited one and is not merged with it. Once the page has a list,
// even an empty one, the descriptors are not consulted.
std::expected<std::vector<CollectionMembership>, errors::SiteError>
read_page_collections(const std::optional<RawTextList> &raw,
                      const config::CollectionMap &collections, const DescriptorChain &chain,
                      const PageReading &page) {
  if (raw) {
    return check_configured_names(raw->value, collections, page.text, page.source);
  }
  if (const DirectoryRecord *record = nearest_setting(chain, &DirectoryRecord::collections)) {
    return *record->collections;
  }
  return std::vector<CollectionMembership>{};
}

std::expected<std::vector<SeriesMembership>, errors::SiteError>
read_page_series(const std::vector<RawSeriesMembership> &raw, const config::SeriesConfig *series,
                 const PageReading &page) {
  std::vector<SeriesMembership> memberships;
  // Must come before the null check, so that pages without memberships load on a site that has no
  // [series] table.
  if (raw.empty()) {
    return memberships;
  }
  if (series == nullptr) {
    return Failure(invalid_setting(page.text, raw.front().id.span,
                                   "field `series` requires a [series] table in zarvo.toml"));
  }
  for (const RawSeriesMembership &entry : raw) {
    // Passing the list built so far is what finds repeats: for a, b, a the third entry is compared
    // with a and b and fails.
    auto membership = check_membership(entry, *series, memberships, page);
    if (!membership) {
      return Failure(std::move(membership.error()));
    }
    memberships.push_back(std::move(*membership));
  }
  return memberships;
}

std::expected<std::optional<AuthorList>, errors::SiteError>
read_page_authors(const std::optional<RawTextList> &raw, const DescriptorChain &chain,
                  const PageReading &page) {
  if (raw) {
    auto authors = read_authors(*raw, page.text);
    if (!authors) {
      return Failure(std::move(authors.error()));
    }
    // read_authors receives only the page's text, so the origin is filled in here.
    authors->origin = page.source;
    return std::move(*authors);
  }
  if (const DirectoryRecord *record = nearest_setting(chain, &DirectoryRecord::authors)) {
    // A copy, so that setting the origin leaves the descriptor's record, which other pages may
    // inherit from, unchanged.
    AuthorList inherited = *record->authors;
    inherited.origin = record->source;
    return inherited;
  }
  return std::nullopt;
}

} // namespace zarvo::site
