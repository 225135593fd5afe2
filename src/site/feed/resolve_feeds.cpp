/*
 * Turns each configured feed into a finished Atom document for each locale that has a page map.
 * resolve_feeds loops over locales and feeds and hands each pair to resolve_feed as a FeedScope.
 * That localizes the texts, lets select_entries build and cut the entries, fills in the feed's
 * time and authors, and only then writes the bytes. Texts are checked for forbidden XML characters
 * on the way, before the writer sees them. Errors travel up as std::expected and the first one
 * ends the whole run.
 */
#include "src/site/feed/resolve_feeds.h"

#include "src/asset/site_urls.h"
#include "src/site/basics/invariant.h"
#include "src/site/feed/atom_document.h"
#include "src/site/feed/xml_text.h"

#include <algorithm>
#include <queue>

namespace zarvo::site::feed {
namespace {

using errors::FeedError;
template <class T> using Result = std::expected<T, FeedError>;

// Nanoseconds decide only when the seconds are equal: {40, 1} is earlier than {40, 2}, and both
// are earlier than {41, 0}.
bool earlier(const config::Instant &a, const config::Instant &b) {
  return a.seconds != b.seconds ? a.seconds < b.seconds : a.nanoseconds < b.nanoseconds;
}

// Newest first; among equally new entries the smaller spelling first. As
// the heap's order it puts the entry to drop (the oldest, and of equally
// old ones the greatest spelling) on top.
bool comes_first(const FeedEntry &a, const FeedEntry &b) {
  if (earlier(b.published, a.published)) {
    return true;
  }
  // Both directions are tested so that the spelling is compared only for equal instants. Without
  // this test an older entry with a smaller spelling could also come first, and the order would no
  // longer be a strict weak one, which the heap and the sort require.
  if (earlier(a.published, b.published)) {
    return false;
  }
  return a.page.spelling() < b.page.spelling();
}

// One feed in one locale while it is resolved.
struct FeedScope {
  // The members are references into the caller's inputs, so a scope must not outlive them.
  // resolve_feeds builds one as a temporary that lasts for a single resolve_feed call.
  const std::string &name;
  const config::FeedDefinition &definition;
  const bcp47::Locale &locale;
};

// Takes one alternative of FeedError's failure and wraps it, so that callers can return it from a
// function with any Result type.
std::unexpected<FeedError> fail(auto failure) {
  return std::unexpected(FeedError{std::move(failure)});
}

Result<void> check_feed_xml_text(const FeedScope &feed, std::string_view field,
                                 std::string_view text, diagnostics::Span span) {
  // A value here means failure: it is the printable name of the first forbidden character, such as
  // U+0007, and goes into both the error and its help.
  const auto character = first_forbidden_xml_char(text);
  if (!character) {
    return {};
  }
  std::string help = "remove " + *character + " from feed " + feed.name + " " + std::string(field) +
                     "; Atom 1.0 output uses XML 1.0 text";
  return fail(FeedError::InvalidXmlText{feed.name, std::string(field), *character,
                                        feed.definition.source, span, std::move(help)});
}

Result<void> check_entry_xml_text(const FeedScope &feed, const files::PageId &page,
                                  std::string_view entry_field, std::string_view text,
                                  const diagnostics::SharedSource &source, diagnostics::Span span) {
  // The same test as for feed texts, but the error points into the source the caller passes
  // instead of the feed's configuration, and its field names the page too, as in "page posts/a
  // title".
  const auto character = first_forbidden_xml_char(text);
  if (!character) {
    return {};
  }
  const std::string field = "page " + page.spelling() + " " + std::string(entry_field);
  std::string help = "remove " + *character + " from page " + page.spelling() + " " +
                     std::string(entry_field) + ", or remove the page from collection " +
                     feed.definition.collection;
  return fail(
      FeedError::InvalidXmlText{feed.name, field, *character, source, span, std::move(help)});
}

// Points at the page's membership in the collection, since a missing field has no span of its own.
// The result is a plain FeedError, which the caller wraps in std::unexpected.
FeedError missing_entry_metadata_error(const FeedScope &feed, const files::PageId &page,
                                       const CollectionMembership &membership,
                                       std::string_view field) {
  const std::string name(field);
  return {FeedError::MissingEntryMetadata{
      feed.name, page.spelling(), name, membership.source, membership.span,
      "add `" + name + "` to page " + page.spelling() + ", or remove it from collection " +
          feed.definition.collection}};
}

// Points at the feed's name in the configuration and names the locale, because the same feed can
// have entries in one locale and be empty in another.
FeedError missing_empty_metadata_error(const FeedScope &feed, std::string_view field) {
  const std::string name(field);
  const std::string locale = bcp47::to_string(feed.locale);
  return {FeedError::MissingEmptyMetadata{
      feed.name, feed.locale, name, feed.definition.source, feed.definition.name_span,
      "add `" + name + "` to [feeds." + feed.name + "] so an empty " + locale +
          " feed has complete Atom metadata"}};
}

Result<std::string> localize_feed_text(const localization::MessageCatalog &messages,
                                       const FeedScope &feed, std::string_view field,
                                       const std::string &id, diagnostics::Span span) {
  // The message is formatted without a count. Its result is checked for XML afterwards, because a
  // message can format well and still contain a forbidden character.
  auto text = messages.format_localized_message(feed.locale, id, std::nullopt);
  if (!text) {
    return fail(FeedError::Localization{feed.name, std::string(field), feed.definition.source, span,
                                        text.error().text.value_or("")});
  }
  if (auto checked = check_feed_xml_text(feed, field, *text, span); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return std::move(*text);
}

// Returns a reference into the page, so the page has to outlive its use. A page without a
// membership of that name breaks an invariant and is not reported as a user error.
const CollectionMembership &membership_of(const PageDefinition &page, const std::string &name) {
  for (const CollectionMembership &membership : page.collections) {
    if (membership.name == name) {
      return membership;
    }
  }
  invariant_broken("resolved feed collection members retain their membership");
}

// The page's texts as one entry; a missing one fails, in the order title,
// summary, authors, published.
Result<FeedEntry> make_entry(const FeedScope &feed, const PageDefinition &page,
                             const config::SiteOrigin &origin, std::string_view base_path) {
  // Looked up before the metadata is examined because the error for a missing field points at this
  // membership.
  const CollectionMembership &membership = membership_of(page, feed.definition.collection);
  const MetadataValues &meta = page.metadata;
  const files::PageId &id = page.page_id;
  if (!meta.title) {
    return std::unexpected(missing_entry_metadata_error(feed, id, membership, "title"));
  }
  if (auto ok =
          check_entry_xml_text(feed, id, "title", meta.title->text, page.source, meta.title->span);
      !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  if (!meta.summary) {
    return std::unexpected(missing_entry_metadata_error(feed, id, membership, "summary"));
  }
  if (auto ok = check_entry_xml_text(feed, id, "summary", meta.summary->text, page.source,
                                     meta.summary->span);
      !ok) {
    return std::unexpected(std::move(ok.error()));
  }
  if (!meta.authors) {
    return std::unexpected(missing_entry_metadata_error(feed, id, membership, "authors"));
  }
  // Author names may come from another source than the page. The span belongs to that origin when
  // there is one, so the error has to pair the two; otherwise the page's own source applies.
  const diagnostics::SharedSource &authors_source =
      meta.authors->origin ? meta.authors->origin : page.source;
  // An empty list passes this loop: authors have to be present, but may hold no names.
  for (const std::string &name : meta.authors->names) {
    if (auto ok =
            check_entry_xml_text(feed, id, "authors", name, authors_source, meta.authors->span);
        !ok) {
      return std::unexpected(std::move(ok.error()));
    }
  }
  if (!meta.published) {
    return std::unexpected(missing_entry_metadata_error(feed, id, membership, "published"));
  }
  if (!page.output_path) {
    invariant_broken("collection only contains rendered pages");
  }
  return FeedEntry{id,
                   meta.title->text,
                   meta.summary->text,
                   meta.authors->names,
                   asset::absolute_url(origin, base_path, page.output_path->portable_text()),
                   *meta.published,
                   meta.updated.value_or(*meta.published)};
}

// The `limit` newest entries of the collection, newest first.
Result<std::vector<FeedEntry>> select_entries(const FeedScope &feed, const PageMap &pages,
                                              const ResolvedCollection &collection,
                                              const config::SiteOrigin &origin,
                                              std::string_view base_path) {
  const std::uint64_t limit = feed.definition.limit;
  std::vector<FeedEntry> room;
  // One more than the limit is needed because an entry is pushed before the surplus one is popped.
  // The member count caps the reservation: limit 3 with 6 members reserves 4, limit 20 reserves 6.
  // UINT64_MAX is kept as it is, since adding one would wrap to 0.
  room.reserve(
      std::min<std::uint64_t>(limit == UINT64_MAX ? limit : limit + 1, collection.members.size()));
  std::priority_queue heap(comes_first, std::move(room));
  for (const files::PageId &member : collection.members) {
    auto entry = make_entry(feed, entry_of(pages, member), origin, base_path);
    if (!entry) {
      return std::unexpected(std::move(entry.error()));
    }
    heap.push(std::move(*entry));
    // The size never stays above the limit after a step. With limit 3 the fourth push makes 4 and
    // the pop removes the last in output order, which may be the entry just pushed. Limit 0 drops
    // each entry at once and leaves an empty feed.
    if (heap.size() > limit) {
      heap.pop();
    }
  }
  std::vector<FeedEntry> entries;
  entries.reserve(heap.size());
  for (; !heap.empty(); heap.pop()) {
    // top() gives a const reference, so the entry is copied here. Entries leave the heap in the
    // reverse of the output order, which is why the sort below is needed.
    entries.push_back(heap.top());
  }
  std::ranges::stable_sort(entries, comes_first);
  return entries;
}

// The feed's `updated` and authors: from the kept entries, or for an empty
// feed from empty_updated and empty_authors.
Result<void> complete_feed_times(const FeedScope &feed, AtomFeed &atom) {
  if (!atom.entries.empty()) {
    // The entries are ordered by `published`, so the first need not have the latest `updated`.
    // Entries published at 40 and 20 but updated at 40 and 60 give the feed 60.
    atom.updated = atom.entries.front().updated;
    for (const FeedEntry &entry : atom.entries) {
      if (earlier(atom.updated, entry.updated)) {
        atom.updated = entry.updated;
      }
    }
    return {};
  }
  const config::FeedDefinition &definition = feed.definition;
  // Both values are required before either is used, and `empty_updated` is reported first when
  // both are missing. The feed is filled in only after the author names pass their check.
  if (!definition.empty_updated) {
    return std::unexpected(missing_empty_metadata_error(feed, "empty_updated"));
  }
  if (!definition.empty_authors) {
    return std::unexpected(missing_empty_metadata_error(feed, "empty_authors"));
  }
  for (const std::string &name : *definition.empty_authors) {
    if (auto ok = check_feed_xml_text(feed, "empty_authors", name,
                                      definition.empty_authors_span.value_or(definition.name_span));
        !ok) {
      return ok;
    }
  }
  atom.updated = *definition.empty_updated;
  atom.authors = *definition.empty_authors;
  return {};
}

// The steps run in the order title, subtitle, entries, feed time and authors, which also decides
// the error that is reported when several things are wrong.
Result<ResolvedFeed> resolve_feed(const FeedInputs &inputs, const FeedScope &feed) {
  const config::FeedDefinition &definition = feed.definition;
  // A prefix of "fr" and the path "feed.xml" give "fr/feed.xml"; an empty prefix leaves
  // "feed.xml".
  output::OutputPath path =
      route_below(entry_of(inputs.locale_prefixes, feed.locale), definition.path.text(),
                  "locale prefix and checked feed path remain a checked output path");
  // Initialized by position, so a new or moved AtomFeed member has to be matched here. Only the
  // language is known yet; the rest is filled in below before writing.
  AtomFeed atom{bcp47::to_string(feed.locale), {}, {}, {}, {}, {}, {}};
  auto title = localize_feed_text(inputs.messages, feed, "title_key", definition.title_key,
                                  definition.title_key_span);
  if (!title) {
    return std::unexpected(std::move(title.error()));
  }
  atom.title = std::move(*title);
  if (definition.subtitle_key) {
    auto subtitle =
        localize_feed_text(inputs.messages, feed, "subtitle_key", *definition.subtitle_key,
                           definition.subtitle_key_span.value_or(diagnostics::Span{}));
    if (!subtitle) {
      return std::unexpected(std::move(subtitle.error()));
    }
    atom.subtitle = std::move(*subtitle);
  }
  const auto &collection =
      entry_of(entry_of(inputs.collections, feed.locale), definition.collection);
  // The origin is dereferenced here and below without a test; resolve_feeds has already returned
  // when it is null.
  auto entries = select_entries(feed, entry_of(inputs.pages, feed.locale), collection,
                                *inputs.origin, inputs.base_path);
  if (!entries) {
    return std::unexpected(std::move(entries.error()));
  }
  atom.entries = std::move(*entries);
  if (auto done = complete_feed_times(feed, atom); !done) {
    return std::unexpected(std::move(done.error()));
  }
  atom.feed_url = asset::absolute_url(*inputs.origin, inputs.base_path, path.portable_text());
  // Built while `path` still holds its value, as was the feed URL above; the return statement
  // moves it into the result.
  output::OutputClaim claim = make_feed_output_claim(feed.name, definition, path);
  return ResolvedFeed{feed.name, atom.title, std::move(path), write_atom_feed(atom),
                      std::move(claim)};
}

} // namespace

output::OutputClaim make_feed_output_claim(std::string_view name,
                                           const config::FeedDefinition &definition,
                                           const output::OutputPath &path) {
  // The claim points at the feed's `path` value, so it needs the configuration source that the
  // span belongs to.
  if (!definition.source) {
    invariant_broken("feed configuration sources are attached before resolution");
  }
  return {output::share_output_path(path),
          {output::ClaimOrigin{output::ClaimOrigin::Authored{
              "Atom feed " + std::string(name), definition.source, definition.path_span}}},
          false};
}

std::expected<ResolvedFeeds, FeedError> resolve_feeds(const FeedInputs &inputs) {
  ResolvedFeeds resolved;
  // Tested before the origin, so a site without feeds does not need one.
  if (inputs.feeds.empty()) {
    return resolved;
  }
  if (!inputs.origin) {
    return fail(FeedError::MissingOrigin{});
  }
  for (const auto &[locale, pages] : inputs.pages) {
    // The locales come from the page maps: one with an empty map still gets its feeds, and one
    // without a map gets none.
    auto &feeds = resolved[locale];
    for (const auto &[name, definition] : inputs.feeds) {
      auto feed = resolve_feed(inputs, FeedScope{name, definition, locale});
      if (!feed) {
        return std::unexpected(std::move(feed.error()));
      }
      feeds.emplace(name, std::move(*feed));
    }
  }
  return resolved;
}

} // namespace zarvo::site::feed
