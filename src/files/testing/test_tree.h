// Test support: a temporary folder tree that removes itself, with helpers
// to create the files, folders and links a test describes, and to read and
// write whole files anywhere.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <system_error>

namespace zarvo::files::testing {

// Writes `text` to the file at `path`, creating its folders.
inline void write_file(const std::filesystem::path &path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The bytes of the file at `path`; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names of the entries directly in `folder`.
inline std::set<std::string> names_in(const std::filesystem::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class TempTree {
public:
  // A new folder below TMPDIR (or /tmp), so a test that points TMPDIR at a
  // tree of its own makes that tree first. The path is canonical, as the
  // paths are that the code under test resolves and the test compares.
  TempTree() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-test-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::filesystem::filesystem_error("could not make a temporary folder", pattern,
                                              std::error_code(errno, std::generic_category()));
    }
    root_ = std::filesystem::canonical(pattern);
  }
  // A test may have taken permissions away from folders of the tree, which
  // then could not be listed or emptied: they are given back first, each
  // before its contents are reached.
  ~TempTree() {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code walk;
    for (fs::recursive_directory_iterator
             entry(root_, fs::directory_options::skip_permission_denied, walk),
         end;
         !walk && entry != end; entry.increment(walk)) {
      if (entry->symlink_status(ignored).type() == fs::file_type::directory) {
        fs::permissions(entry->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(root_, ignored);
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
    write_file(path, text);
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
