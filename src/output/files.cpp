#include "src/output/files.h"

#include "src/output/detail/posix_file.h"
#include "src/output/document_packing.h"

namespace zarvo::output {
namespace {

namespace fs = std::filesystem;
using errors::OutputError;

OutputError io(fs::path path, std::error_code error) {
  return OutputError::Io{std::move(path), diagnostics::SystemError(error)};
}

// Where `path` goes in `tree`; Io naming its folder when that cannot be
// made.
std::expected<detail::OutputTree::Place, OutputError> place_in(detail::OutputTree &tree,
                                                               const OutputPath &path) {
  auto place = tree.place_of(path);
  if (!place) {
    return std::unexpected(io(path.below(tree.root()).parent_path(), place.error()));
  }
  return std::move(*place);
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
      return std::unexpected(io(step, error));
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
  const auto copy = tree.fresh() ? detail::copy_file_no_follow : detail::replace_with_copy;
  if (auto error = copy(source, place->folder, place->name.c_str())) {
    return std::unexpected(
        OutputError::Copy{source, path.below(tree.root()), diagnostics::SystemError(error)});
  }
  return {};
}

std::expected<void, OutputError> write_output_documents(detail::OutputTree &tree,
                                                        std::vector<RenderedDocument> documents,
                                                        bool check_links) {
  DocumentUnpacker unpacker;
  for (RenderedDocument &document : documents) {
    if (check_links) {
      if (auto checked = check_output_target_links(tree.root(), document.path); !checked) {
        return checked;
      }
    }
    auto place = place_in(tree, document.path);
    if (!place) {
      return std::unexpected(std::move(place.error()));
    }
    if (auto error = detail::write_file_no_follow(place->folder, place->name.c_str(),
                                                  unpacker.bytes(document))) {
      return std::unexpected(io(document.path.below(tree.root()), error));
    }
    // Each document's bytes are released as soon as they are on disk.
    std::string().swap(document.bytes);
  }
  return {};
}

std::error_code remove_output_tree(const fs::path &dir) {
  std::error_code error;
  fs::remove_all(dir, error);
  return error;
}

} // namespace zarvo::output
