// Test support: a temporary folder tree that removes itself, with helpers
// to create the files, folders and links a test describes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace zarvo::files::testing {

class TempTree {
public:
  TempTree() {
    char pattern[] = "/tmp/zarvo-site-test-XXXXXX";
    root_ = ::mkdtemp(pattern);
  }
  ~TempTree() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  TempTree(const TempTree &) = delete;
  TempTree &operator=(const TempTree &) = delete;

  const std::filesystem::path &root() const { return root_; }
  std::filesystem::path operator/(const std::filesystem::path &relative) const {
    return root_ / relative;
  }

  // Writes `text` to the file at `relative`, creating its folders.
  std::filesystem::path file(const std::filesystem::path &relative, std::string_view text = {}) {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path folder(const std::filesystem::path &relative) {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path);
    return path;
  }

  // A symbolic link at `relative` pointing to `target` (as written).
  std::filesystem::path link(const std::filesystem::path &relative,
                             const std::filesystem::path &target) {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::create_symlink(target, path);
    return path;
  }

private:
  std::filesystem::path root_;
};

} // namespace zarvo::files::testing
