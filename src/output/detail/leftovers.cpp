#include "src/output/detail/leftovers.h"

#include "lib/process/process_exists.h"

#include <charconv>
#include <vector>

namespace zarvo::output::detail {
namespace {

namespace fs = std::filesystem;

// A decimal number that spans `text` exactly.
template <typename Number> std::optional<Number> whole_number(std::string_view text) {
  Number value{};
  const char *end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return value;
}

std::optional<SiblingOwner> owner_after(std::string_view rest, SiblingKind kind) {
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) {
    return std::nullopt;
  }
  const auto pid = whole_number<pid_t>(rest.substr(0, dash));
  if (!pid || *pid <= 0 || !whole_number<std::uint64_t>(rest.substr(dash + 1))) {
    return std::nullopt;
  }
  return SiblingOwner{kind, *pid};
}

bool removable(const SiblingOwner &owner, bool output_complete) {
  if (process::process_exists(owner.pid)) {
    return false;
  }
  return owner.kind == SiblingKind::staging || output_complete;
}

} // namespace

std::optional<SiblingOwner> parse_sibling_name(std::string_view entry, std::string_view name) {
  if (!entry.starts_with('.') || !entry.substr(1).starts_with(name)) {
    return std::nullopt;
  }
  const std::string_view rest = entry.substr(1 + name.size());
  for (const auto &[infix, kind] : {std::pair{staging_infix, SiblingKind::staging},
                                    std::pair{backup_infix, SiblingKind::backup}}) {
    if (rest.starts_with(infix)) {
      return owner_after(rest.substr(infix.size()), kind);
    }
  }
  return std::nullopt;
}

void remove_leftovers(const PublishOps &ops, const fs::path &parent, std::string_view name,
                      bool output_complete) {
  // Collected first: the listing is not disturbed by removals under way.
  std::vector<fs::path> doomed;
  std::error_code error;
  for (fs::directory_iterator it(parent, error), end; !error && it != end; it.increment(error)) {
    const auto owner = parse_sibling_name(it->path().filename().native(), name);
    std::error_code kind_error;
    if (owner && removable(*owner, output_complete) &&
        it->symlink_status(kind_error).type() == fs::file_type::directory) {
      doomed.push_back(it->path());
    }
  }
  for (const fs::path &folder : doomed) {
    ops.remove_tree(folder);
  }
}

} // namespace zarvo::output::detail
