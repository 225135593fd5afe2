// The validated directory descriptors of one locale and the chain of
// descriptors that governs a folder.
#pragma once

#include "src/site/metadata/requirements.h"
#include "src/site/metadata/values.h"
#include "src/site/policy/collections.h"
#include "src/site/policy/content_settings.h"
#include "src/site/policy/template_setting.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::site {

// One `_directory.toml`, read and checked. Each policy field is unset when
// the descriptor does not write it; the nearest descriptor that sets a field
// decides it for the pages below.
struct DirectoryRecord {
  std::filesystem::path directory; // relative to the locale folder; empty for the folder itself
  std::filesystem::path path;      // the descriptor file as walked
  // The file's text, named relative to the site root, labelled "TOML";
  // shared with the author list and the collection memberships.
  diagnostics::SharedSource source;
  MetadataValues metadata; // title, description, summary and extra
  std::vector<MetadataRequirement> directory_requirements;
  std::optional<diagnostics::Span> sitemap_exclusion; // `pages.sitemap = false`, at the value
  std::optional<TocSetting> toc;
  std::optional<FootnotesSetting> footnotes;
  std::vector<MetadataRequirement> page_requirements;
  std::optional<TemplateSetting> template_setting;
  std::optional<std::vector<CollectionMembership>> collections;
  std::optional<AuthorList> authors;
  std::filesystem::file_time_type modified;
};

// Orders folder spellings component by component, each by its bytes, so a
// folder comes before everything below it (a/b before a-b).
struct FolderOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

// A locale's descriptors by the spelling of their folder (components joined
// with "/"; "" for the locale folder).
using DescriptorMap = std::map<std::string, DirectoryRecord, FolderOrder>;

// The spelling under which `directory` (relative to the locale folder) is
// kept: a//b/ and a/b give a/b.
std::string folder_spelling(std::string_view directory);

// The records of the folder whose path text is `directory` (relative to the
// locale folder) and of its ancestors up to the locale folder, outermost
// first and the folder's own last; folders without a descriptor contribute
// nothing. The pointers live as long as the map.
std::vector<const DirectoryRecord *> collect_descriptor_chain(std::string_view directory,
                                                              const DescriptorMap &map);

} // namespace zarvo::site
