// The staging and backup folders that a killed publication leaves beside
// the output folder, and their removal by a later build.
#pragma once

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

} // namespace zarvo::output::detail
