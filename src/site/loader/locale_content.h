// The content of one locale folder as content loading works through it:
// the walked entries, the descriptors, the subfolder lists and the page
// files, in the order of the locale passes.
#pragma once

#include "src/files/walk.h"
#include "src/site/loader/content_load_inputs.h"
#include "src/site/locales/locale_folders.h"
#include "src/site/policy/directory_record.h"

#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace zarvo::site {

// Each walked folder (by its path as walked) to the names of its direct
// subfolders, sorted by their bytes. The locale folder itself is listed
// under the content root.
using SubfolderLists = std::map<std::filesystem::path, std::vector<std::string>>;

// A regular file whose extension is exactly "page".
struct PageFile {
  std::filesystem::path path;     // as walked
  std::filesystem::path relative; // below the locale folder
};

struct LocaleContent {
  LocaleFolder folder;
  std::vector<files::WalkEntry> entries; // the walk of the locale folder, the folder first
  DescriptorMap descriptors;
  SubfolderLists subfolders;
  std::vector<PageFile> page_files; // in walk order
};

// The locale folder and its walk, the descriptor passes, the subfolder
// lists and the page files, in this order; the first failure ends it.
std::expected<LocaleContent, errors::SiteError> load_locale_content(const ContentLoadInputs &inputs,
                                                                    LocaleFolder folder);

// The subfolder lists of walked entries.
SubfolderLists list_subfolders(const std::vector<files::WalkEntry> &entries);

// The page files among the walked entries of `locale_folder`, in walk order
// (.page, index.page.bak and about.PAGE are not page files).
std::expected<std::vector<PageFile>, errors::SiteError>
find_page_files(const std::vector<files::WalkEntry> &entries,
                const std::filesystem::path &locale_folder);

} // namespace zarvo::site
