// The light first reading of every page file: whether it is a draft, and
// for a draft the files it claims (which stay claimed when the build leaves
// the draft out) and whether it would render margin footnotes.
#pragma once

#include "src/files/path_set.h"
#include "src/renderer/renderer_sources.h"
#include "src/site/page/page_document.h"
#include "src/site/policy/directory_record.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <set>

namespace zarvo::site {

using RawRendererSources = renderer::RawRendererSourceMap;

// The four root keys that the first reading looks at.
struct PagePreview {
  std::optional<toml::Value> draft;
  std::optional<toml::Value> content;
  std::optional<toml::Value> footnotes;
  RawRendererSources render;
};

// Reads `draft`, `content`, `footnotes` and `render` (as renderer sources,
// PageToml when it does not fit), passing every other key over.
std::expected<PagePreview, errors::SiteError> read_page_preview(const PageDocument &page,
                                                                const std::filesystem::path &root);

// Whether the page is a draft: `draft = true`. `false` and any other value
// are refused at the value.
std::expected<bool, errors::SiteError> read_draft_flag(const PagePreview &preview,
                                                       const PageDocument &page);

// Where a draft's files are resolved.
struct DraftFolders {
  const std::filesystem::path &content_root;
  const std::filesystem::path &locale_folder;
};

// The declared content files and renderer source files of a draft. Its
// `content` must be a table of strings that resolve inside the locale
// folder; its renderer sources are checked as for any page.
std::expected<files::PathSet, errors::SiteError>
draft_claimed_files(PagePreview &preview, const PageDocument &page, const DraftFolders &folders);

// Whether a draft would render margin footnotes: its own `footnotes`
// decides (false: no; anything else: yes), else the nearest descriptor of
// `chain` that sets them.
bool draft_uses_margin_footnotes(const PagePreview &preview,
                                 const std::vector<const DirectoryRecord *> &chain);

} // namespace zarvo::site
