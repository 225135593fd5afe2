#include "src/output/files.h"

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

// Runs `write` with the tree's temporaries where files go in beside others
// (a tree that is not fresh), and with none where each file is new.
template <typename Write> std::error_code with_temporaries(detail::OutputTree &tree, Write write) {
  if (tree.fresh()) {
    return write(nullptr);
  }
  auto temporaries = tree.temporaries();
  return temporaries ? write(*temporaries) : temporaries.error();
}

} // namespace

std::expected<void, OutputError> check_output_target_links(const fs::path &root,
                                                           const OutputPath &path) {
  fs::path step = root;
  for (const std::string_view name : path.components()) {
    step /= name;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(step, error);
    if (status.type() == fs::file_type::not_found) {
      return {};
    }
    if (error) {
      return std::unexpected(io_error(step, error));
    }
    if (status.type() == fs::file_type::symlink) {
      return std::unexpected(OutputError::OutputTargetSymlink{step});
    }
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
  auto error = with_temporaries(tree, [&](detail::TemporaryFolder *temporaries) {
    return temporaries
               ? detail::replace_with_copy(*temporaries, source, place->folder, place->name.c_str())
               : detail::copy_file_no_follow(source, place->folder, place->name.c_str());
  });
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
    if (auto checked = check_output_target_links(tree.root(), path); !checked) {
      return checked;
    }
  }
  auto place = place_in(tree, path);
  if (!place) {
    return std::unexpected(std::move(place.error()));
  }
  // Into a folder that held files before, the document takes the place of
  // the file there once it is whole, as a copy does.
  auto error = with_temporaries(tree, [&](detail::TemporaryFolder *temporaries) {
    return temporaries
               ? detail::replace_with_bytes(*temporaries, place->folder, place->name.c_str(), bytes)
               : detail::write_file_no_follow(place->folder, place->name.c_str(), bytes);
  });
  if (error) {
    return std::unexpected(io_error(path.below(tree.root()), error));
  }
  return {};
}

std::error_code remove_output_tree(const fs::path &dir) {
  std::error_code error;
  fs::remove_all(dir, error);
  return error;
}

} // namespace zarvo::output
