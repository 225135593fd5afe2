#include "src/output/detail/output_tree.h"

#include "src/files/below_root.h"
#include "src/files/system_io.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace zarvo::output::detail {
namespace {

// Makes the folder `name` in `parent`; one that is there already is left
// for the opening to judge.
std::error_code make_folder(int parent, const char *name) {
  if (::mkdirat(parent, name, 0777) != 0 && errno != EEXIST) {
    return files::last_error();
  }
  return {};
}

} // namespace

std::expected<files::Descriptor, std::error_code> OutputTree::enter(int parent,
                                                                    const std::string &name) const {
  // In a fresh tree a folder not made yet is missing: no look-up first.
  if (fresh()) {
    if (auto error = make_folder(parent, name.c_str())) {
      return std::unexpected(error);
    }
  }
  auto folder = files::open_folder_at(parent, name.c_str());
  if (!folder && folder.error() == std::errc::no_such_file_or_directory && !fresh()) {
    if (auto error = make_folder(parent, name.c_str())) {
      return std::unexpected(error);
    }
    folder = files::open_folder_at(parent, name.c_str());
  }
  return folder;
}

std::expected<OutputTree::Place, std::error_code> OutputTree::place_of(const OutputPath &path) {
  const int root = root_fd_.get();
  const std::vector<std::string_view> names = path.components();
  const std::size_t folders = names.size() - 1;
  // The folders shared with the previous file stay open.
  std::size_t kept = 0;
  while (kept < open_.size() && kept < folders && open_[kept].name == names[kept]) {
    ++kept;
  }
  open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(kept), open_.end());
  for (std::size_t i = kept; i < folders; ++i) {
    std::string name(names[i]);
    auto fd = enter(open_.empty() ? root : open_.back().fd.get(), name);
    if (!fd) {
      return std::unexpected(fd.error());
    }
    open_.push_back({std::move(name), std::move(*fd)});
  }
  return Place{open_.empty() ? root : open_.back().fd.get(), std::string(names.back())};
}

} // namespace zarvo::output::detail
