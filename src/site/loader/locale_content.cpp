/*
 * Turns one locale's folder into a LocaleContent. The folder is walked first, and the descriptors,
 * the subfolder lists and the page files are then all drawn from those same entries. The first
 * step to fail returns its error, so a descriptor fault is reported before any page path is worked
 * out.
 */
#include "src/site/loader/locale_content.h"

#include "src/files/source_names.h"
#include "src/site/discovery/content_root.h"
#include "src/site/discovery/content_walk.h"
#include "src/site/policy/descriptors.h"

#include <algorithm>

namespace zarvo::site {
namespace {

constexpr std::string_view page_extension = "page";

} // namespace

SubfolderLists list_subfolders(const std::vector<files::WalkEntry> &entries) {
  SubfolderLists lists;
  for (const files::WalkEntry &entry : entries) {
    if (entry.type != files::FileType::directory) {
      continue;
    }
    const std::filesystem::path folder(entry.path);
    // An empty path or a bare root has no name to file under a parent, so it is passed over.
    if (folder.has_relative_path()) {
      // A key arises only when a subfolder is found, so a folder without any is missing from the
      // map rather than mapped to an empty list.
      lists[folder.parent_path()].push_back(folder.filename().string());
    }
  }
  for (auto &[folder, names] : lists) {
    std::ranges::sort(names);
  }
  return lists;
}

std::expected<std::vector<PageFile>, errors::SiteError>
find_page_files(const std::vector<files::WalkEntry> &entries,
                const std::filesystem::path &locale_folder) {
  std::vector<PageFile> pages;
  for (const files::WalkEntry &entry : entries) {
    // The name alone does not decide: a folder may be called c.page.
    if (entry.type != files::FileType::regular ||
        files::file_extension(entry.name()) != page_extension) {
      continue;
    }
    auto relative = relative_to_content_root(locale_folder, entry.path);
    if (!relative) {
      return std::unexpected(std::move(relative.error()));
    }
    pages.push_back({entry.path, std::move(*relative)});
  }
  return pages;
}

std::expected<LocaleContent, errors::SiteError> load_locale_content(const ContentLoadInputs &inputs,
                                                                    LocaleFolder folder) {
  auto entries = walk_locale_folder(folder);
  if (!entries) {
    return std::unexpected(std::move(entries.error()));
  }
  const DescriptorContext context{inputs.layout.root, folder.path, inputs.collections,
                                  inputs.sitemap_configured};
  auto descriptors = load_locale_descriptors(*entries, context);
  if (!descriptors) {
    return std::unexpected(std::move(descriptors.error()));
  }
  SubfolderLists subfolders = list_subfolders(*entries);
  auto page_files = find_page_files(*entries, folder.path);
  if (!page_files) {
    return std::unexpected(std::move(page_files.error()));
  }
  // The moves come last because the steps above still read the entries and folder.path.
  return LocaleContent{std::move(folder), std::move(*entries), std::move(*descriptors),
                       std::move(subfolders), std::move(*page_files)};
}

} // namespace zarvo::site
