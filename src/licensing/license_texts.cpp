/*
 * Collects licence texts from a folder by name and type, without opening them.
 * check_license_directory first examines the folder itself, then walks it and passes each entry to
 * add_entry, which derives the identifier from the file name and stores it beside the output path.
 * The set accumulates over calls, so the order of scans decides which file supplies a text found
 * twice. A failure ends the scan but leaves entries added before it in the set.
 */
#include "src/licensing/license_texts.h"

#include "src/diagnostics/invariant.h"
#include "src/files/relative_path.h"
#include "src/files/source_names.h"
#include "src/files/walk.h"

#include "lib/spdx/lists.h"

namespace zarvo::licensing {
namespace {

using errors::LicensingError;
using Path = std::filesystem::path;

// The stem names a licence, an exception or a local LicenseRef.
bool is_license_stem(std::string_view stem) {
  std::string_view license = stem;
  // Trailing plus signs are dropped for the licence lookup alone: "Apache-2.0++" is looked up as
  // "Apache-2.0", while an exception must match the whole stem.
  while (license.ends_with('+')) {
    license.remove_suffix(1);
  }
  constexpr std::string_view kRef = "LicenseRef-";
  return spdx::find_license(license) != nullptr || spdx::find_exception(stem) != nullptr ||
         (stem.size() > kRef.size() && stem.starts_with(kRef));
}

// The identifier of a licence text file directly in `directory`.
std::optional<std::string> license_identifier(const Path &directory, const Path &file) {
  const std::optional<Path> relative = files::relative_path_below(directory, file);
  // One path component means directly in the folder: "old/MIT.txt" has two and is refused.
  if (!relative || std::distance(relative->begin(), relative->end()) != 1 ||
      !files::is_utf8_path_without_backslashes(relative->native())) {
    return std::nullopt;
  }
  const std::string name = relative->string();
  if (files::file_extension(name) != "txt") {
    return std::nullopt;
  }
  // The extension is known to be "txt", so four bytes cover it and its dot: "MIT.txt" becomes
  // "MIT".
  std::string stem = name.substr(0, name.size() - 4);
  if (!is_license_stem(stem)) {
    return std::nullopt;
  }
  return stem;
}

// Success with `exists` false means that there is no folder, which the caller treats as nothing to
// add. The type is read without following links, so a link to a real folder is refused.
std::expected<void, LicensingError> check_directory_itself(const Path &directory, bool &exists) {
  auto type = files::file_type_no_follow(directory);
  exists = type.has_value();
  if (!type && type.error() == std::errc::no_such_file_or_directory) {
    return {};
  }
  if (!type) {
    return std::unexpected(
        LicensingError(LicensingError::Inspect{directory, diagnostics::SystemError(type.error())}));
  }
  if (*type == files::FileType::symlink) {
    return std::unexpected(LicensingError(LicensingError::Symlink{directory}));
  }
  if (*type != files::FileType::directory) {
    return std::unexpected(LicensingError(LicensingError::NotDirectory{directory}));
  }
  return {};
}

std::expected<void, LicensingError> add_entry(LicenseTextSet &texts, const Path &directory,
                                              const files::WalkEntry &entry) {
  switch (entry.type) {
  case files::FileType::directory:
    return std::unexpected(LicensingError(LicensingError::InvalidLicenseFile{entry.path}));
  case files::FileType::symlink:
    return std::unexpected(LicensingError(LicensingError::Symlink{entry.path}));
  case files::FileType::other:
    return std::unexpected(LicensingError(LicensingError::UnsupportedEntry{entry.path}));
  case files::FileType::regular:
    break;
  }
  std::optional<std::string> identifier = license_identifier(directory, entry.path);
  // A refused name becomes an empty error here, so that it and an invalid output path share the
  // one failure below.
  auto output = identifier ? output::validate_output_path("LICENSES/" + *identifier + ".txt")
                           : std::unexpected(std::string());
  if (!output) {
    return std::unexpected(LicensingError(LicensingError::InvalidLicenseFile{entry.path}));
  }
  // Both checks have passed by now, so identifiers and files gain their entries together. A
  // repeated identifier leaves the set as it is, while its source is replaced.
  texts.identifiers.insert(std::move(*identifier));
  texts.files.insert_or_assign(std::move(*output), entry.path);
  return {};
}

} // namespace

const Path &LicenseTextSet::copied_file_source(const output::OutputPath &path) const {
  // The lambda states its reference return type because it would otherwise return a copy of the
  // path, and this method hands out a reference.
  return output::find_copied_file_source(
      files, path, [](const Path &source) -> const Path & { return source; },
      "licence text output paths are the keys of the set's files");
}

std::expected<void, LicensingError> check_license_directory(LicenseTextSet &texts,
                                                            const Path &directory) {
  bool exists = false;
  if (auto checked = check_directory_itself(directory, exists); !checked || !exists) {
    return checked;
  }
  auto entries = files::walk_directory(directory);
  if (!entries) {
    return std::unexpected(
        LicensingError(LicensingError::Walk{directory, std::move(entries.error())}));
  }
  for (const files::WalkEntry &entry : *entries) {
    // The walk also lists the folder itself, which add_entry would refuse as a directory.
    if (entry.depth == 0) {
      continue;
    }
    if (auto added = add_entry(texts, directory, entry); !added) {
      return added;
    }
  }
  return {};
}

output::OutputPath license_text_output_path(std::string_view identifier) {
  auto path = output::validate_output_path("LICENSES/" + std::string(identifier) + ".txt");
  // Failing here is a caller's error rather than bad input, so it is not returned as a
  // LicensingError.
  if (!path) {
    diagnostics::invariant_broken(
        "validated SPDX identifiers create portable license output paths");
  }
  return std::move(*path);
}

} // namespace zarvo::licensing
