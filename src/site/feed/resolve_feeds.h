// The Atom feeds of the site: every configured feed in every locale, its
// entries chosen from the feed's collection, every text checked to be XML
// 1.0 text, its title and subtitle localized, written as finished bytes
// while the site model is built. Rendering emits the documents unchanged.
#pragma once

#include "src/config/collections.h"
#include "src/errors/generated_errors.h"
#include "src/localization/message_catalog.h"
#include "src/output/claim.h"
#include "src/site/basics/model_basics.h"
#include "src/site/collection/resolved_collection.h"
#include "src/site/loader/page_catalog.h"

#include <expected>
#include <map>
#include <string>

namespace zarvo::site::feed {

struct FeedInputs {
  const std::map<bcp47::Locale, PageMap> &pages;
  const ResolvedCollections &collections;
  const config::FeedMap &feeds;
  const LocalePrefixes &locale_prefixes;
  const localization::MessageCatalog &messages;
  const config::SiteOrigin *origin; // null without site.origin
  std::string_view base_path;
};

// One feed in one locale.
struct ResolvedFeed {
  std::string name;
  std::string title; // the localized title_key
  output::OutputPath output_path;
  std::string document;
  output::OutputClaim claim; // "Atom feed <name>" at the feed's `path`
};

// By locale, then by feed name; every feed is in every locale of the pages.
using ResolvedFeeds = std::map<bcp47::Locale, std::map<std::string, ResolvedFeed>>;

// Empty without feeds (even without an origin). The first failure ends it:
// a missing origin, a title or subtitle that does not format, a member
// without title, summary, authors or published date (every member is
// examined, also those the limit later cuts), an empty feed without
// empty_updated or empty_authors, or a text that XML 1.0 cannot hold.
std::expected<ResolvedFeeds, errors::FeedError> resolve_feeds(const FeedInputs &inputs);

// The claim of a feed's output: "Atom feed <name>" at its `path` value.
output::OutputClaim make_feed_output_claim(std::string_view name,
                                           const config::FeedDefinition &definition,
                                           const output::OutputPath &path);

} // namespace zarvo::site::feed
