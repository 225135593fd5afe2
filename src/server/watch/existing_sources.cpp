#include "src/server/watch/existing_sources.h"

#include "src/files/layout.h"
#include "src/files/relative_path.h"

#include <array>

namespace zarvo::server {

ExistingSources ExistingSources::list(const std::filesystem::path &root) {
  ExistingSources sources;
  const files::SiteLayout layout = files::resolve_site_layout(root);
  const auto add = [&](const std::filesystem::path &path) {
    if (auto key = files::relative_text_below(root, path.native())) {
      sources.keys_.emplace(*key);
    }
  };
  std::error_code error;
  if (std::filesystem::exists(layout.config_file, error)) {
    add(layout.config_file);
  }
  // The whole of kits/: which kit the site selects is known only once the
  // first build has read the configuration.
  const std::array folders{layout.content, layout.data,     layout.deploy, layout.templates,
                           layout.locales, layout.licenses, root / "kits"};
  for (const std::filesystem::path &folder : folders) {
    std::filesystem::recursive_directory_iterator it(
        folder, std::filesystem::directory_options::skip_permission_denied, error);
    if (error) {
      continue; // no such folder, or one that cannot be listed: nothing known below it
    }
    add(folder);
    for (const std::filesystem::recursive_directory_iterator end; it != end; it.increment(error)) {
      if (error) {
        break; // what the walk cannot reach counts as absent
      }
      add(it->path());
    }
  }
  return sources;
}

bool ExistingSources::contains(const std::filesystem::path &key) const {
  return keys_.contains(key.native());
}

void ExistingSources::record(const std::filesystem::path &key, bool exists) {
  const std::string &text = key.native();
  if (exists) {
    keys_.insert(text);
    return;
  }
  keys_.erase(text);
  // What lies below `key` is exactly the keys that begin with it and a
  // separator: one run in byte order.
  const std::string below = text + '/';
  const auto first = keys_.lower_bound(below);
  auto last = first;
  while (last != keys_.end() && last->starts_with(below)) {
    ++last;
  }
  keys_.erase(first, last);
}

} // namespace zarvo::server
