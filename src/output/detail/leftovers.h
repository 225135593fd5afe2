// What a killed publication leaves behind, and its removal by a later
// build: the staging and backup folders beside the output folder, and the
// temporaries of a quick build inside it. Each is named for the process
// that made it, and is removed only once that process no longer runs.
#pragma once

#include "src/output/detail/posix_file.h"
#include "src/output/detail/publish_ops.h"

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace zarvo::output::detail {

inline constexpr std::string_view staging_infix = ".zarvo-staging-";
inline constexpr std::string_view backup_infix = ".zarvo-previous-";

enum class SiblingKind { staging, backup };

struct SiblingOwner {
  SiblingKind kind;
  pid_t pid;
};

// Reads `entry` as "." + `name` + infix + pid + "-" + number, the name of a
// staging or backup folder of the output folder `name`; nothing for any
// other name.
std::optional<SiblingOwner> parse_sibling_name(std::string_view entry, std::string_view name);

// Removes, from `parent`, the staging folders of the output folder `name`
// whose process no longer runs, whatever they hold: an unfinished new
// output, or the old output that an exchange moved there. A backup of a
// process that no longer runs is removed only when `output_complete` (the
// output folder is present and carries its marker), since it may be the
// only complete copy of the site. Only real folders are removed, never a
// link; failures are ignored, since they cannot harm the site.
void remove_leftovers(const PublishOps &ops, const std::filesystem::path &parent,
                      std::string_view name, bool output_complete);

// Reads `entry` as temporary_prefix + pid + "-" + number, the name of a file
// written beside its target (posix_file.h); the pid, nothing for any other
// name.
std::optional<pid_t> parse_temporary_name(std::string_view entry);

// Removes, from every folder below the output folder `out`, the temporaries
// of processes that no longer run: a quick build killed while it wrote a
// document or a copy leaves one beside its target, which would otherwise
// be published with the site. Only regular files are removed; no link is
// followed; failures are ignored.
void remove_dead_temporaries(const std::filesystem::path &out);

} // namespace zarvo::output::detail
