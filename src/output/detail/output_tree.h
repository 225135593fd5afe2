// An output folder being filled with files. Publication writes thousands of
// files into a handful of folders, in path order; resolving each file's
// whole path from the working folder, and making sure of its folder again
// for every file, cost more than the writing. So each folder on the way is
// opened once, from its parent's descriptor, and stays open while the files
// below it are written; a file is then created by its bare name.
#pragma once

#include "src/output/detail/descriptor.h"
#include "src/output/detail/temporaries.h"
#include "src/output/output_path.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zarvo::output::detail {

class OutputTree {
public:
  // The tree below the folder `root`, which exists and is not a link.
  // `fresh`: the folder was made empty for this tree, so a folder below it
  // that the tree has not made does not exist yet.
  OutputTree(std::filesystem::path root, bool fresh) : root_(std::move(root)), fresh_(fresh) {}

  const std::filesystem::path &root() const { return root_; }
  bool fresh() const { return fresh_; }

  // The descriptor of the root folder.
  std::expected<int, std::error_code> root_folder();

  // Where the file `path` goes: the descriptor of its folder, valid until
  // the next call, and its name there.
  struct Place {
    int folder;
    std::string name;
  };

  // The place of the file `path`, its folder made with the missing parents
  // as std::filesystem::create_directories makes them. No folder is entered
  // through a link.
  std::expected<Place, std::error_code> place_of(const OutputPath &path);

  // Where files that replace others are written first (temporaries.h), at
  // the root; the folder is made with the first of them, and removed with
  // the tree when nothing is left in it.
  std::expected<TemporaryFolder *, std::error_code> temporaries();

private:
  struct OpenFolder {
    std::string name;
    Descriptor fd;
  };

  std::expected<int, std::error_code> enter(int parent, const std::string &name) const;

  std::filesystem::path root_;
  bool fresh_;
  Descriptor root_fd_;                         // opened on first use
  std::optional<TemporaryFolder> temporaries_; // goes before the root it lies in
  // The folders of the latest file's path, outermost first.
  std::vector<OpenFolder> open_;
};

} // namespace zarvo::output::detail
