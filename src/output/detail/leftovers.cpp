#include "src/output/detail/leftovers.h"

#include "src/output/detail/descriptor.h"
#include "src/output/detail/ownership.h"
#include "src/output/detail/temporaries.h"
#include "src/output/process_exists.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace zarvo::output::detail {
namespace {

namespace fs = std::filesystem;

// The names in the folder open as `folder`, read before anything is
// removed, so that removals do not disturb the listing. A listing that
// cannot be read, in part or at all, only leaves some leftovers in place.
std::vector<std::string> names_in(int folder) {
  std::vector<std::string> names;
  DIR *listing = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (listing == nullptr) {
    return names;
  }
  while (const dirent *entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names.emplace_back(name);
    }
  }
  ::closedir(listing);
  return names;
}

Descriptor open_folder(const fs::path &path, int flags) {
  return Descriptor(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | flags));
}

// The temporaries of this version, in the folder of temporaries.
void remove_unheld_temporaries(const fs::path &out) {
  const fs::path folder_path = out / reserved_component;
  const Descriptor folder = open_folder(folder_path, O_NOFOLLOW);
  if (!folder.valid()) {
    return;
  }
  for (const std::string &name : names_in(folder.get())) {
    if (!parse_temporary_name(name)) {
      continue;
    }
    if (const auto taken = take_abandoned(folder.get(), name.c_str(), S_IFREG)) {
      ::unlinkat(folder.get(), name.c_str(), 0);
    }
  }
  ::rmdir(folder_path.c_str()); // only when nothing is left in it
}

// The temporaries of earlier versions, anywhere below `out`.
void remove_former_temporaries(const fs::path &out, const OutputPlan &claimed) {
  std::vector<fs::path> doomed;
  std::error_code error;
  for (fs::recursive_directory_iterator it(out, error), end; !error && it != end;
       it.increment(error)) {
    const std::string &path = it->path().native();
    const std::string_view name = std::string_view(path).substr(path.rfind('/') + 1);
    if (!name.starts_with(former_temporary_prefix)) {
      continue;
    }
    const auto pid = owner_pid(name.substr(former_temporary_prefix.size()));
    std::error_code kind_error;
    if (pid && !process_exists(*pid) &&
        it->symlink_status(kind_error).type() == fs::file_type::regular &&
        claimed.find(it->path().lexically_relative(out).native()) == nullptr) {
      doomed.push_back(it->path());
    }
  }
  for (const fs::path &file : doomed) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
}

} // namespace

std::optional<SiblingOwner> parse_sibling_name(std::string_view entry, std::string_view name) {
  if (!entry.starts_with('.') || !entry.substr(1).starts_with(name)) {
    return std::nullopt;
  }
  const std::string_view rest = entry.substr(1 + name.size());
  for (const auto &[infix, kind] : {std::pair{staging_infix, SiblingKind::staging},
                                    std::pair{backup_infix, SiblingKind::backup}}) {
    if (rest.starts_with(infix)) {
      const auto pid = owner_pid(rest.substr(infix.size()));
      return pid ? std::optional(SiblingOwner{kind, *pid}) : std::nullopt;
    }
  }
  return std::nullopt;
}

void remove_leftovers(const PublishOps &ops, const fs::path &parent, std::string_view name,
                      bool output_complete) {
  const Descriptor folder = open_folder(parent, 0);
  if (!folder.valid()) {
    return;
  }
  for (const std::string &entry : names_in(folder.get())) {
    const auto owner = parse_sibling_name(entry, name);
    if (!owner || (owner->kind == SiblingKind::backup && !output_complete)) {
      continue;
    }
    // Held while it goes, so that no build can take the name meanwhile.
    if (const auto taken = take_abandoned(folder.get(), entry.c_str(), S_IFDIR)) {
      ops.remove_tree(parent / entry);
    }
  }
}

void remove_abandoned_temporaries(const fs::path &out, const OutputPlan &claimed) {
  remove_unheld_temporaries(out);
  remove_former_temporaries(out, claimed);
}

} // namespace zarvo::output::detail
