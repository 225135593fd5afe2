// Loading the Fluent files of one locale folder (the site's or the kit's
// locales/<locale>/): the folder rules, each file read and checked, and the
// refusal of a name declared twice anywhere in the folder.
#pragma once

#include "src/errors/localization_error.h"
#include "src/files/file_time.h"
#include "src/localization/resources/name_table.h"

#include "lib/fluent/ast.h"

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::localization {

// One .ftl file: its text and its parsed resource, shared with the
// declarations made in it and with the bundles it is added to.
struct LocaleFile {
  std::filesystem::path path; // relative to the site root when below it
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const fluent::Resource> resource;
};

// Where a message or term is declared.
struct MessageOrigin {
  // As in LocaleFile; shared by the file's declarations, which are many.
  std::shared_ptr<const std::filesystem::path> path;
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const fluent::Resource> resource;
  diagnostics::Span span; // the declaration's line start, the identifier's length
};

// Names ordered by their bytes: a message's name, a term's without "-".
using DeclarationMap = std::map<std::string, MessageOrigin, std::less<>>;

// Declarations by name, held by the LocaleResources that declare them.
using DeclarationTable = NameTable<const MessageOrigin *>;

struct LocaleResources {
  std::vector<LocaleFile> files; // in walk order
  std::optional<files::FileTime> newest_modified;
  DeclarationMap declarations;
};

// The files below `directory` (walked sorted, links refused), each read
// as UTF-8 and checked by parse_fluent_resource. An absent folder gives
// empty resources. The checks, the first failure winning: the folder
// itself (Inspect, Symlink, NotDirectory); the whole walk (Walk); links
// and files without the .ftl extension over the whole tree; files outside
// the folder; names that differ only by Unicode normalisation; then file
// by file: reading, the modification time, the Fluent checks, and a name
// declared a second time (Duplicate, with the first declaration related).
// Other kinds of entry (pipes, sockets, devices) are skipped. `locale`
// names the folder in the duplicate message; paths are shown relative to
// `site_root`.
std::expected<LocaleResources, errors::LocalizationError>
load_locale_resources(const std::filesystem::path &directory, const bcp47::Locale &locale,
                      const std::filesystem::path &site_root);

} // namespace zarvo::localization
