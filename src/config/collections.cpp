/*
 * Turns the parsed collection, feed and search tables into checked definitions, stopping at the
 * first failure, which carries the place of the offending value. Collections have to be validated
 * first, because feeds and search indexes look up the names they refer to in the finished
 * CollectionMap. The validators share one pattern: check the entry's name, check its contents,
 * then store it in a map under that name. validate_feeds does not look at site.origin itself, so
 * the caller has to run check_feeds_have_origin as well.
 */
#include "src/config/collections.h"

#include "src/config/names.h"
#include "src/config/output_path.h"

#include <algorithm>

namespace zarvo::config {
namespace {

// Accepts the value in three steps: its TOML kind, the presence of a zone, then the conversion to
// an instant. The type is checked here because the raw table lets any TOML value through.
Checked<Instant> check_empty_updated(const std::string &owner, const SiteSettings &site,
                                     const Spanned<RawAnyValue> &raw) {
  const auto &date_time = raw.value.date_time;
  // An empty date_time is refused before kind() is read. 2024-05-01T00:00:00 passes; the same text
  // with a trailing Z, or a bare date, is of another kind and is refused.
  if (!date_time || date_time->kind() != toml::DateTimeKind::local_date_time) {
    return config_failure(owner + " empty_updated must be a TOML local date-time without a UTC "
                                  "offset",
                          raw.span);
  }
  // A local date-time fixes no instant without a zone. This also guards the dereference of
  // site.time_zone below.
  if (!site.time_zone) {
    return config_failure(owner + " empty_updated requires site.time_zone; add an IANA "
                                  "time-zone name under [site]",
                          raw.span);
  }
  // The conversion can still fail; raw.span is added to its error so that the failure points at
  // the value as written.
  auto instant = resolve_local_datetime(*site.time_zone, "empty_updated", *date_time);
  if (!instant) {
    return config_failure(std::move(instant.error()), raw.span);
  }
  return *instant;
}

// An absent list is legal and does not reach this check, but a written one must name somebody.
// Names are copied untrimmed and in order, and repeats are kept.
Checked<std::vector<std::string>>
check_empty_authors(const std::string &owner,
                    const Spanned<std::vector<Spanned<std::string>>> &raw) {
  if (raw.value.empty()) {
    return config_failure(owner + " empty_authors must contain at least one name", raw.span);
  }
  std::vector<std::string> authors;
  for (const Spanned<std::string> &author : raw.value) {
    // The failure points at the one blank name, not at the whole list.
    if (is_blank(author.value)) {
      return config_failure("author names must not be empty or whitespace", author.span);
    }
    authors.push_back(author.value);
  }
  return authors;
}

// Everything of a feed after its name and collection, which the caller
// has checked.
Checked<FeedDefinition> check_feed(const std::string &owner, const Named<RawFeedDefinition> &entry,
                                   const SiteSettings &site) {
  // The checks run in a fixed order (path, title_key, subtitle_key, limit, empty_updated,
  // empty_authors), so a feed with several faults reports the earliest of these, wherever they
  // stand in the TOML text.
  const RawFeedDefinition &raw = entry.value;
  auto path = check_entry_path(owner, raw.path);
  if (!path) {
    return std::unexpected(std::move(path.error()));
  }
  FeedDefinition feed{.collection = raw.collection.value, .path = std::move(*path)};
  feed.name_span = to_span(entry.name.span);
  feed.path_span = to_span(raw.path.span);
  feed.title_key_span = to_span(raw.title_key.span);
  // store fills the field and hands back a failure only when the check failed, so a set optional
  // means stop.
  if (auto failure = store(feed.title_key, check_message_key(owner, "title_key", raw.title_key))) {
    return std::unexpected(std::move(*failure));
  }
  // Key and span are filled together, so a returned feed has both or neither.
  if (raw.subtitle_key) {
    feed.subtitle_key_span = to_span(raw.subtitle_key->span);
    if (auto failure =
            store(feed.subtitle_key, check_message_key(owner, "subtitle_key", *raw.subtitle_key))) {
      return std::unexpected(std::move(*failure));
    }
  }
  if (auto failure = store(feed.limit, check_positive(owner, "limit", raw.limit))) {
    return std::unexpected(std::move(*failure));
  }
  // Only a feed that writes empty_updated needs site.time_zone; for the others the field stays
  // empty.
  if (raw.empty_updated) {
    if (auto failure =
            store(feed.empty_updated, check_empty_updated(owner, site, *raw.empty_updated))) {
      return std::unexpected(std::move(*failure));
    }
  }
  if (raw.empty_authors) {
    feed.empty_authors_span = to_span(raw.empty_authors->span);
    if (auto failure = store(feed.empty_authors, check_empty_authors(owner, *raw.empty_authors))) {
      return std::unexpected(std::move(*failure));
    }
  }
  return feed;
}

// Checks its own collection references, since an index names several, whereas validate_feeds does
// this for the single collection of a feed.
Checked<SearchDefinition> check_search(const std::string &owner, const RawSearchDefinition &raw,
                                       const CollectionMap &collections) {
  if (raw.collections.value.empty()) {
    return config_failure(owner + " collections must not be empty", raw.collections.span);
  }
  std::vector<std::string> names;
  for (const Spanned<std::string> &name : raw.collections.value) {
    if (auto failure = check_collection_reference(collections, owner, name)) {
      return std::unexpected(std::move(*failure));
    }
    // A linear search keeps the written order, which a set would lose. For posts, notes, posts the
    // third entry fails, with its own place.
    if (std::ranges::find(names, name.value) != names.end()) {
      return config_failure(owner + " lists collection " + name.value + " more than once",
                            name.span);
    }
    names.push_back(name.value);
  }
  auto path = check_output_path(owner, raw.path);
  if (!path) {
    return std::unexpected(std::move(path.error()));
  }
  // The comparison is exact, so search.json passes and search.JSON is refused.
  if (last_extension(path->portable_text()) != "json") {
    return config_failure(owner + " path must use the lowercase .json suffix", raw.path.span);
  }
  // The sense is the reverse of path above: a set value here is the failure.
  if (auto reserved = check_not_reserved(owner, *path, raw.path.span)) {
    return std::unexpected(std::move(*reserved));
  }
  return SearchDefinition{.collections = std::move(names),
                          .path = std::move(*path),
                          .path_span = to_span(raw.path.span),
                          .versioned = raw.versioned.value,
                          .source = nullptr};
}

} // namespace

Checked<CollectionMap> validate_collections(const NamedMap<RawCollectionDefinition> &raw) {
  CollectionMap collections;
  for (const auto &[name, definition] : raw) {
    if (auto valid = check_entry_name("collection", name); !valid) {
      return std::unexpected(std::move(valid.error()));
    }
    // The braces fill CollectionDefinition by position, so its fields must stay in the order
    // order, order_span, source.
    collections.emplace(name.value, CollectionDefinition{definition.order.value,
                                                         to_span(definition.order.span), nullptr});
  }
  return collections;
}

std::optional<ConfigFailure> check_feeds_have_origin(const SiteSettings &site,
                                                     const NamedMap<RawFeedDefinition> &feeds) {
  if (site.origin || feeds.empty()) {
    return std::nullopt;
  }
  // front() is valid only because an empty list has already returned above.
  const Spanned<std::string> &first = feeds.front().name;
  return ConfigFailure{"feed " + first.value +
                           " requires site.origin so Zarvo can generate canonical Atom IDs and "
                           "links",
                       to_span(first.span)};
}

Checked<FeedMap> validate_feeds(const NamedMap<RawFeedDefinition> &raw,
                                const CollectionMap &collections, const SiteSettings &site) {
  FeedMap feeds;
  for (const Named<RawFeedDefinition> &entry : raw) {
    if (auto valid = check_entry_name("feed", entry.name); !valid) {
      return std::unexpected(std::move(valid.error()));
    }
    // The owner text opens the messages about this feed. For an entry named news, an empty author
    // list gives "feed news empty_authors must contain at least one name".
    const std::string owner = "feed " + entry.name.value;
    // This has to come before check_feed, which copies the collection name without looking it up.
    if (auto failure = check_collection_reference(collections, owner, entry.value.collection)) {
      return std::unexpected(std::move(*failure));
    }
    auto feed = check_feed(owner, entry, site);
    if (!feed) {
      return std::unexpected(std::move(feed.error()));
    }
    feeds.emplace(entry.name.value, std::move(*feed));
  }
  return feeds;
}

Checked<SearchMap> validate_search(const NamedMap<RawSearchDefinition> &raw,
                                   const CollectionMap &collections) {
  SearchMap indexes;
  for (const auto &[name, definition] : raw) {
    if (auto valid = check_entry_name("search index", name); !valid) {
      return std::unexpected(std::move(valid.error()));
    }
    // The name is checked before it becomes part of the owner text, as with feeds.
    auto search = check_search("search index " + name.value, definition, collections);
    if (!search) {
      return std::unexpected(std::move(search.error()));
    }
    indexes.emplace(name.value, std::move(*search));
  }
  return indexes;
}

} // namespace zarvo::config
