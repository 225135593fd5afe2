/*
 * Loads a folder of JSON and TOML files into one value whose nested keys follow the folders and
 * file stems. The data folder is checked, its entries are walked into a flat list, and each file
 * is then checked, read, parsed and inserted into a shared key tree. The newest modification time
 * of the loaded files is gathered on the way. The first failure ends the load, so a caller gets a
 * whole tree or an error.
 */
#include "src/data/data_tree.h"

#include "lib/utf8/utf8.h"
#include "src/config/names.h"
#include "src/files/diagnostic_source.h"
#include "src/files/read_text.h"
#include "src/files/relative_path.h"
#include "src/files/walk.h"
#include "src/structured/format.h"
#include "src/structured/key_tree.h"
#include "src/structured/parse.h"

#include <map>
#include <vector>

namespace zarvo::data {
namespace {

using Failure = std::unexpected<DataError>;
using structured::StructuredValue;

// The colliding file that a failed insert met: the file itself, or the
// first file of the branch in the way.
DataError collision(const structured::KeyNode &in_the_way, const std::filesystem::path &path) {
  return DataError::KeyCollision{structured::first_origin(in_the_way), path};
}

// The keys of a data file: its folders' names, then its stem.
std::expected<std::vector<std::string>, DataError> key_path(const std::filesystem::path &path,
                                                            const std::filesystem::path &relative) {
  // For team/people.toml the keys are team and people. A file directly in the data folder has an
  // empty parent path, so its stem is the sole key.
  std::vector<std::string> keys;
  for (const std::filesystem::path &component : relative.parent_path()) {
    if (!component.empty()) {
      keys.push_back(component.native());
    }
  }
  keys.push_back(relative.stem().native());
  for (const std::string &key : keys) {
    // The identifier rule holds for folders and stems alike; a-b.toml is refused.
    if (!config::is_simple_identifier(key)) {
      return Failure(DataError::InvalidKey{path});
    }
  }
  return keys;
}

// The checks of one walked file before it is read.
std::expected<std::vector<std::string>, DataError>
check_file_entry(const files::WalkEntry &entry, const std::filesystem::path &data_dir) {
  // The type comes first, so a link is refused before its target is read.
  if (entry.type == files::FileType::symlink) {
    return Failure(DataError::DataSymlink{entry.path});
  }
  if (entry.type != files::FileType::regular) {
    return Failure(DataError::UnsupportedEntry{entry.path});
  }
  const auto relative = files::relative_path_below(data_dir, entry.path);
  if (!relative) {
    return Failure(DataError::OutsideRoot{entry.path, data_dir});
  }
  // Done before the keys are checked, so a name that is not UTF-8 gets its own message and not the
  // one about unusable keys.
  for (const std::filesystem::path &component : *relative) {
    if (!utf8::is_valid(component.native())) {
      return Failure(DataError::NonUtf8Path{entry.path});
    }
  }
  if (!structured::structured_format_of(entry.name())) {
    return Failure(DataError::UnsupportedFormat{entry.path});
  }
  return key_path(entry.path, *relative);
}

// One data file: checked, read, parsed and put into the tree.
std::expected<void, DataError> load_file(const files::WalkEntry &entry,
                                         const std::filesystem::path &data_dir,
                                         const std::filesystem::path &site_root,
                                         structured::KeyNode &root,
                                         std::optional<files::FileTime> &newest) {
  auto keys = check_file_entry(entry, data_dir);
  if (!keys) {
    return Failure(std::move(keys.error()));
  }
  auto text = files::read_utf8_file(entry.path);
  if (!text) {
    return Failure(DataError::Read{entry.path, diagnostics::SystemError(text.error())});
  }
  // Can be dereferenced untested because check_file_entry has already refused names without a
  // known format.
  const auto format = *structured::structured_format_of(entry.name());
  auto value = structured::parse_structured_text(format, *text);
  if (!value) {
    const std::string label = format == structured::StructuredTextFormat::Toml ? "TOML" : "JSON";
    std::filesystem::path shown = files::path_relative_to_root(site_root, entry.path);
    // The text is moved into the excerpt, as nothing needs it after a failed parse. `shown` is
    // used here before it is moved into the record below, so the two steps cannot change places.
    auto source = files::make_diagnostic_source(shown, std::move(*text), label);
    return Failure(std::make_unique<DataDiagnostic>(
        DataDiagnostic{std::move(shown),
                       label,
                       std::move(value.error().message),
                       std::move(source),
                       {value.error().offset, value.error().length}}));
  }
  auto modified = files::file_modified_time(entry.path);
  if (!modified) {
    return Failure(DataError::Inspect{entry.path, diagnostics::SystemError(modified.error())});
  }
  // Empty until the first file sets it; folders and left-out entries do not count.
  newest = newest ? files::newest(*newest, *modified) : *modified;
  // nav.toml and nav.json both claim the key nav and collide, as do nav.toml and a file inside
  // nav/.
  if (auto inserted = structured::insert_at(root, *keys, std::move(*value), entry.path);
      !inserted) {
    return Failure(collision(*inserted.error(), entry.path));
  }
  return {};
}

// The entries below the data folder in walk order, the top-level entries
// named in `leave_out` with everything inside them passed over.
std::expected<std::vector<files::WalkEntry>, DataError>
walk_data(const std::filesystem::path &data_dir, const std::set<std::string> &leave_out) {
  // The top level is listed on its own so that a left-out folder is not entered: nothing inside it
  // can make the load fail.
  auto top = files::list_directory(data_dir);
  if (!top) {
    return Failure(DataError::Walk{data_dir, files::WalkError::io(data_dir, top.error())});
  }
  std::vector<files::WalkEntry> entries;
  for (const files::DirectoryEntry &child : *top) {
    // Names are compared at this level alone: `drafts` leaves out data/drafts but not
    // data/team/drafts.
    if (leave_out.contains(utf8::to_lossy(child.name))) {
      continue;
    }
    const std::filesystem::path path = data_dir / child.name;
    if (child.type != files::FileType::directory) {
      entries.push_back({path, child.type, 1});
      continue;
    }
    auto below = files::walk_directory(path);
    if (!below) {
      return Failure(DataError::Walk{data_dir, std::move(below.error())});
    }
    for (files::WalkEntry &entry : *below) {
      // The walk started at the child folder; one more makes the depth count from the data folder,
      // in line with the 1 given to top-level files.
      entry.depth += 1;
      entries.push_back(std::move(entry));
    }
  }
  return entries;
}

} // namespace

std::expected<DataTree, DataError> load_data_tree(const std::filesystem::path &data_dir,
                                                  const std::set<std::string> &leave_out,
                                                  const std::filesystem::path &site_root) {
  // Does not follow a link, so a data folder that is itself a link is seen as one and refused
  // below.
  auto type = files::file_type_no_follow(data_dir);
  if (!type) {
    // A missing data folder is no failure: it gives an empty object and no time.
    if (type.error() == std::errc::no_such_file_or_directory) {
      return DataTree{StructuredValue(StructuredValue::Object{}), std::nullopt};
    }
    return Failure(DataError::Inspect{data_dir, diagnostics::SystemError(type.error())});
  }
  if (*type == files::FileType::symlink) {
    return Failure(DataError::DataSymlink{data_dir});
  }
  if (*type != files::FileType::directory) {
    return Failure(DataError::NotDirectory{data_dir});
  }
  auto entries = walk_data(data_dir, leave_out);
  if (!entries) {
    return Failure(std::move(entries.error()));
  }
  structured::KeyNode root;
  std::optional<files::FileTime> newest;
  for (const files::WalkEntry &entry : *entries) {
    // A folder adds keys through its files, so an empty one leaves no trace in the tree.
    if (entry.type == files::FileType::directory) {
      continue;
    }
    if (auto loaded = load_file(entry, data_dir, site_root, root, newest); !loaded) {
      return Failure(std::move(loaded.error()));
    }
  }
  return DataTree{structured::to_value(std::move(root)), newest};
}

} // namespace zarvo::data
