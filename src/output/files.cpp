#include "src/output/files.h"

#include "src/output/detail/posix_file.h"

namespace zarvo::output {
namespace {

namespace fs = std::filesystem;
using errors::OutputError;

OutputError io(fs::path path, std::error_code error) {
  return OutputError::Io{std::move(path), diagnostics::SystemError(error)};
}

std::expected<void, OutputError> create_parent(const fs::path &target) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) {
    return std::unexpected(io(target.parent_path(), error));
  }
  return {};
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

std::expected<void, OutputError> copy_file_to_output(const fs::path &source,
                                                     const fs::path &target) {
  if (auto parent = create_parent(target); !parent) {
    return parent;
  }
  if (auto error = detail::copy_file_no_follow(source, target)) {
    return std::unexpected(OutputError::Copy{source, target, diagnostics::SystemError(error)});
  }
  return {};
}

std::expected<void, OutputError> write_output_documents(const fs::path &root,
                                                        std::vector<RenderedDocument> documents,
                                                        bool check_links) {
  for (RenderedDocument &document : documents) {
    if (check_links) {
      if (auto checked = check_output_target_links(root, document.path); !checked) {
        return checked;
      }
    }
    const fs::path target = document.path.below(root);
    if (auto parent = create_parent(target); !parent) {
      return parent;
    }
    if (auto error = detail::write_file_no_follow(target, document.bytes)) {
      return std::unexpected(io(target, error));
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
