// The directory descriptors of one locale: every `_directory.toml` among the
// locale's walked entries is read and checked into the descriptor map (pass
// A, in walk order), then the records are checked against each other (pass
// B, in map order). All of it happens before the locale's first page is
// looked at.
#pragma once

#include "src/config/collections.h"
#include "src/files/walk.h"
#include "src/site/policy/directory_record.h"

#include <expected>
#include <filesystem>
#include <vector>

namespace zarvo::site {

inline constexpr std::string_view descriptor_file_name = "_directory.toml";

// What the reading of a locale's descriptors needs to know.
struct DescriptorContext {
  const std::filesystem::path &site_root;     // paths in messages are shown relative to it
  const std::filesystem::path &locale_folder; // the walked locale folder
  const config::CollectionMap &collections;
  bool sitemap_configured; // zarvo.toml has a [sitemap] table
};

// Reads one descriptor file, the `path` of a walked regular file named
// `_directory.toml`. Failures in this order: the read (Io with `path`), the
// TOML parse and the schema (PageToml), `draft` (InvalidPage), the metadata
// values and requirements, the `pages` fields in the order sitemap, toc,
// footnotes, metadata, template, collections, authors, and last the file's
// modification time (Io). Files are named relative to the site root.
std::expected<DirectoryRecord, errors::SiteError>
read_descriptor_record(const std::filesystem::path &path, const DescriptorContext &context);

// Both passes over a locale's walked entries.
std::expected<DescriptorMap, errors::SiteError>
load_locale_descriptors(const std::vector<files::WalkEntry> &entries,
                        const DescriptorContext &context);

} // namespace zarvo::site
