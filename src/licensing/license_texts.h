// The licence texts of one build: the files of the kit's and the site's
// LICENSES/ folders, each named after an SPDX identifier, which publication
// copies to LICENSES/<file name> whether or not a declaration needs them.
#pragma once

#include "src/errors/licensing_error.h"
#include "src/output/copied_file_set.h"

#include <expected>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zarvo::licensing {

class LicenseTextSet final : public output::CopiedFileSet {
public:
  // The keys of `files`, set by the build driver after both scans.
  std::vector<output::OutputPath> output_paths;
  // The site's LICENSES folder, which messages about missing texts name.
  std::filesystem::path directory;
  // LICENSES/<file name> to the file; a later scan replaces the source.
  std::map<output::OutputPath, std::filesystem::path> files;
  // The file names without ".txt": the texts that exist.
  std::set<std::string, std::less<>> identifiers;

  const std::vector<output::OutputPath> &copied_file_output_paths() const override {
    return output_paths;
  }
  const std::filesystem::path &copied_file_source(const output::OutputPath &path) const override;
};

// Adds the licence texts of `directory` to `texts`. A missing folder adds
// nothing. Every entry must be a regular file directly in the folder, named
// <stem>.txt where the stem is an SPDX licence identifier (trailing "+"
// allowed), an SPDX exception identifier or "LicenseRef-" followed by more;
// links, sub-folders and other names are refused. Reads names only.
std::expected<void, errors::LicensingError>
check_license_directory(LicenseTextSet &texts, const std::filesystem::path &directory);

// LICENSES/<identifier>.txt, for an identifier that the expression checks
// accepted (such an identifier always makes a valid output path).
output::OutputPath license_text_output_path(std::string_view identifier);

} // namespace zarvo::licensing
