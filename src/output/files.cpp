#include "src/output/files.h"

#include "src/cleanup/removal.h"
#include "src/files/below_root.h"
#include "src/output/detail/io_error.h"
#include "src/output/detail/posix_file.h"

namespace zarvo::output {
namespace {

namespace fs = std::filesystem;
using errors::OutputError;

using detail::io_error;

// Where `path` goes in `tree`; Io naming its folder when that cannot be
// made.
std::expected<detail::OutputTree::Place, OutputError> place_in(detail::OutputTree &tree,
                                                               const OutputPath &path) {
  auto place = tree.place_of(path);
  if (!place) {
    return std::unexpected(io_error(path.below(tree.root()).parent_path(), place.error()));
  }
  return std::move(*place);
}

// The folder of `path` in a tree that may hold files already, where a
// file written replaces one that is there.
detail::FilledFolder filled_folder(detail::OutputTree &tree, const OutputPath &path, int fd,
                                   std::string &folder_path) {
  folder_path = tree.root().native();
  const std::string &text = path.text();
  if (const std::size_t slash = text.rfind('/'); slash != std::string::npos) {
    folder_path += '/';
    folder_path.append(text, 0, slash);
  }
  return {fd, folder_path, tree.record()};
}

} // namespace

std::expected<void, OutputError> check_output_target_links(const detail::OutputTree &tree,
                                                           const OutputPath &path) {
  auto walked = files::walk_below_at(tree.root_folder(), tree.root(), path.components());
  if (!walked) {
    return std::unexpected(io_error(std::move(walked.error().step), walked.error().error));
  }
  if (walked->end == files::WalkBelow::End::link) {
    return std::unexpected(OutputError::OutputTargetSymlink{std::move(walked->step)});
  }
  return {};
}

std::expected<void, OutputError>
copy_file_to_output(detail::OutputTree &tree, const fs::path &source, const OutputPath &path) {
  auto place = place_in(tree, path);
  if (!place) {
    return std::unexpected(std::move(place.error()));
  }
  // Into a folder that held files before, the copy takes the place of the
  // file there instead of writing into it.
  std::string folder_path;
  const std::error_code error =
      tree.fresh()
          ? detail::copy_file_no_follow(source, place->folder, place->name.c_str())
          : detail::replace_with_copy(filled_folder(tree, path, place->folder, folder_path), source,
                                      place->name.c_str());
  if (error) {
    return std::unexpected(
        OutputError::Copy{source, path.below(tree.root()), diagnostics::SystemError(error)});
  }
  return {};
}

std::expected<void, OutputError> write_output_document(detail::OutputTree &tree,
                                                       const OutputPath &path,
                                                       std::string_view bytes, bool check_links) {
  if (check_links) {
    if (auto checked = check_output_target_links(tree, path); !checked) {
      return checked;
    }
  }
  auto place = place_in(tree, path);
  if (!place) {
    return std::unexpected(std::move(place.error()));
  }
  // Into a folder that held files before, the document takes the place of
  // the file there once it is whole, as a copy does.
  std::string folder_path;
  const std::error_code error =
      tree.fresh()
          ? detail::write_file_no_follow(place->folder, place->name.c_str(), bytes)
          : detail::replace_with_bytes(filled_folder(tree, path, place->folder, folder_path),
                                       place->name.c_str(), bytes);
  if (error) {
    return std::unexpected(io_error(path.below(tree.root()), error));
  }
  return {};
}

std::error_code remove_output_tree(int parent, const std::string &name, int held) {
  if (const int error = cleanup::remove_held_folder(parent, name.c_str(), held)) {
    return {error, std::generic_category()};
  }
  return {};
}

} // namespace zarvo::output
