// Checks shared by the tables of named entries (collections, feeds, search
// indexes, Series, taxonomies). Each message begins with the entry's
// owner, such as "feed news", "search index site", "series" or "taxonomy
// tags", and is reported at the span of the offending value.
#pragma once

#include "src/config/failure.h"
#include "src/config/output_path.h"
#include "src/config/parse/read_error.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::config {

// "{kind} name {name} must be a simple template identifier" unless the name
// is a simple identifier; `kind` is "collection", "feed", "search index" or
// "taxonomy".
Checked<std::string> check_entry_name(std::string_view kind, const Spanned<std::string> &name);

// A collection named by another entry: a valid collection name first, then
// a configured one ("{owner} uses collection {name}, which is not
// configured").
template <class CollectionMap>
std::optional<ConfigFailure> check_collection_reference(const CollectionMap &collections,
                                                        std::string_view owner,
                                                        const Spanned<std::string> &name) {
  if (auto valid = check_entry_name("collection", name); !valid) {
    return std::move(valid.error());
  }
  if (!collections.contains(name.value)) {
    return ConfigFailure{std::string(owner) + " uses collection " + name.value +
                             ", which is not configured",
                         to_span(name.span)};
  }
  return std::nullopt;
}

// "{owner} path {error}" when the path is no valid output path.
Checked<output::OutputPath> check_output_path(std::string_view owner,
                                              const Spanned<std::string> &path);

// "{owner} path must not use Zarvo's reserved __zarvo/ namespace".
std::optional<ConfigFailure> check_not_reserved(std::string_view owner,
                                                const output::OutputPath &path, toml::Span span);

// Both of the above.
Checked<output::OutputPath> check_entry_path(std::string_view owner,
                                             const Spanned<std::string> &path);

// A Fluent message ID must hold more than white space: "{owner} {field}
// must name a non-empty Fluent message". Gives the ID as written.
Checked<std::string> check_message_key(std::string_view owner, std::string_view field,
                                       const Spanned<std::string> &key);

// "{owner} {field} must be a positive integer" for 0.
Checked<std::uint64_t> check_positive(std::string_view owner, std::string_view field,
                                      const Spanned<std::uint64_t> &value);

// The sitemap key of a generated listing family (Series, a taxonomy):
// absent gives true; written without a [sitemap] table, "{label} requires
// [sitemap] in zarvo.toml"; written true, "{label} accepts only false; omit
// it to include its generated listing family"; written false gives false.
Checked<bool> check_listing_sitemap(const std::optional<Spanned<bool>> &sitemap,
                                    std::string_view label, bool sitemap_configured);

} // namespace zarvo::config
