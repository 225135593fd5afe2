// The schema of a directory descriptor, `_directory.toml`: its root table,
// the inherited page policy in `pages`, and the `metadata` requirement
// tables. Reading checks keys and TOML types only; the values are checked by
// the policy and metadata readers. Values are handles into the parsed
// document and live as long as it does.
#pragma once

#include "src/config/parse/read_error.h"
#include "src/site/metadata/authors.h"

#include "lib/toml/document.h"

#include <optional>
#include <string>

namespace zarvo::site {

// A `metadata` table: the names it requires; empty without `required`.
struct RawMetadataPolicy {
  RawTextList required;
};

// The `pages` table.
struct RawPagePolicy {
  std::optional<toml::Value> template_value;
  std::optional<RawTextList> collections;
  std::optional<RawTextList> authors;
  std::optional<config::Spanned<bool>> sitemap;
  std::optional<toml::Value> toc;
  std::optional<toml::Value> footnotes;
  std::optional<RawMetadataPolicy> metadata;
};

// The root table. `draft` is read only to be refused.
struct DirectoryDescriptor {
  std::optional<toml::Value> draft;
  std::optional<config::Spanned<std::string>> title;
  std::optional<config::Spanned<std::string>> description;
  std::optional<config::Spanned<std::string>> summary;
  std::optional<toml::Value> extra;
  std::optional<RawMetadataPolicy> metadata;
  std::optional<RawPagePolicy> pages;
};

// Each table is read in ascending byte order of its keys; the first fault
// ends the reading: "unknown field `k`, expected one of `draft`, `title`,
// ..." at the key, or "invalid type: <found>, expected <what>" at the
// innermost value at fault (a string, a sequence, a boolean, struct
// RawPagePolicy, struct RawMetadataPolicy).
config::ReadResult<DirectoryDescriptor> read_directory_descriptor(const toml::Value &root);
config::ReadResult<RawPagePolicy> read_page_policy(const toml::Value &value);
config::ReadResult<RawMetadataPolicy> read_metadata_policy(const toml::Value &value);

} // namespace zarvo::site
