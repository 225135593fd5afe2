#include "src/output/detail/leftovers.h"

#include "src/output/process_exists.h"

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

// The process id of "pid-number" spanning `rest`.
std::optional<pid_t> owner_pid(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  if (dash == std::string_view::npos) {
    return std::nullopt;
  }
  const auto pid = whole_number<pid_t>(rest.substr(0, dash));
  if (!pid || *pid <= 0 || !whole_number<std::uint64_t>(rest.substr(dash + 1))) {
    return std::nullopt;
  }
  return pid;
}

// The entries that `Listing` (a folder's listing, or the whole tree below
// it) finds in `folder`, of the kind `kind` (never a link), that `owner`
// names for a process that no longer runs. Collected first: the listing is
// not disturbed by removals under way. A listing that cannot be read, in
// part or at all, only leaves some leftovers in place.
template <typename Listing, typename Owner>
std::vector<fs::path> ended_owners(const fs::path &folder, fs::file_type kind, Owner owner) {
  std::vector<fs::path> doomed;
  std::error_code error;
  for (Listing it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string &path = it->path().native();
    const auto pid = owner(std::string_view(path).substr(path.rfind('/') + 1));
    std::error_code kind_error;
    if (pid && !process_exists(*pid) && it->symlink_status(kind_error).type() == kind) {
      doomed.push_back(it->path());
    }
  }
  return doomed;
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
      const auto pid = owner_pid(rest.substr(infix.size()));
      return pid ? std::optional(SiblingOwner{kind, *pid}) : std::nullopt;
    }
  }
  return std::nullopt;
}

void remove_leftovers(const PublishOps &ops, const fs::path &parent, std::string_view name,
                      bool output_complete) {
  const auto doomed = ended_owners<fs::directory_iterator>(
      parent, fs::file_type::directory, [&](std::string_view entry) {
        const auto owner = parse_sibling_name(entry, name);
        return owner && (owner->kind == SiblingKind::staging || output_complete)
                   ? std::optional(owner->pid)
                   : std::nullopt;
      });
  for (const fs::path &folder : doomed) {
    ops.remove_tree(folder);
  }
}

std::optional<pid_t> parse_temporary_name(std::string_view entry) {
  if (!entry.starts_with(temporary_prefix)) {
    return std::nullopt;
  }
  return owner_pid(entry.substr(temporary_prefix.size()));
}

void remove_dead_temporaries(const fs::path &out) {
  const auto doomed = ended_owners<fs::recursive_directory_iterator>(out, fs::file_type::regular,
                                                                     parse_temporary_name);
  for (const fs::path &file : doomed) {
    std::error_code ignored;
    fs::remove(file, ignored);
  }
}

} // namespace zarvo::output::detail
