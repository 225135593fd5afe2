// An output folder being filled with files. Publication writes thousands of
// files into a handful of folders, in path order; resolving each file's
// whole path from the working folder, and making sure of its folder again
// for every file, cost more than the writing. So each folder on the way is
// opened once, from its parent's descriptor, and stays open while the files
// below it are written; a file is then created by its bare name.
#pragma once

#include "src/cleanup/build_record.h"
#include "src/files/descriptor.h"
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
  // The tree below the folder `root`, open as `root_folder`, which was
  // made empty for this tree: a folder below it that the tree has not made
  // does not exist yet, and no file is replaced. `root` names it in
  // messages; every file is reached through the descriptor.
  OutputTree(std::filesystem::path root, files::Descriptor root_folder)
      : root_(std::move(root)), root_fd_(std::move(root_folder)) {}
  // The tree below the folder `root`, open as `root_folder`, which may
  // hold files already: those are replaced through temporaries, which
  // `record` names first.
  OutputTree(std::filesystem::path root, files::Descriptor root_folder,
             cleanup::BuildRecord &record)
      : root_(std::move(root)), record_(&record), root_fd_(std::move(root_folder)) {}

  const std::filesystem::path &root() const { return root_; }
  bool fresh() const { return record_ == nullptr; }
  // The record of a tree that is not fresh.
  cleanup::BuildRecord &record() const { return *record_; }

  // The descriptor of the root folder.
  int root_folder() const { return root_fd_.get(); }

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

private:
  struct OpenFolder {
    std::string name;
    files::Descriptor fd;
  };

  std::expected<files::Descriptor, std::error_code> enter(int parent,
                                                          const std::string &name) const;

  std::filesystem::path root_;
  cleanup::BuildRecord *record_ = nullptr;
  files::Descriptor root_fd_;
  // The folders of the latest file's path, outermost first.
  std::vector<OpenFolder> open_;
};

} // namespace zarvo::output::detail
