// What the source watcher knows of the site's input files that exist.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace zarvo::server {

// The site's input paths that exist, as far as the source watcher knows:
// listed when watching starts and brought up to date by every batch. A file
// saved by renaming another over it reaches a batch only as created; what
// existed before the batch tells it from a new file.
class ExistingSources {
public:
  ExistingSources() = default;

  // What exists now of zarvo.toml and below the input folders and kits/,
  // as batch keys.
  static ExistingSources list(const std::filesystem::path &root);

  bool contains(const std::filesystem::path &key) const;

  // Notes that `key` exists now, or that it and everything below it do not.
  void record(const std::filesystem::path &key, bool exists);

private:
  std::set<std::string, std::less<>> keys_;
};

} // namespace zarvo::server
