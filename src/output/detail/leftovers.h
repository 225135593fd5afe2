// What a killed publication leaves behind, and its removal by a later
// build: the staging and backup folders beside the output folder, and the
// temporaries of a quick build inside it. A build holds each of them while
// it needs them (ownership.h); a later build removes only those that no
// running build holds.
#pragma once

#include "src/output/detail/publish_ops.h"
#include "src/output/plan.h"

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
// that no running build holds, whatever they hold: an unfinished new
// output, or the old output that an exchange moved there. A backup that no
// build holds is removed only when `output_complete` (the output folder is
// present and carries its marker), since it may be the only complete copy
// of the site. Only real folders are removed, never a link; failures are
// ignored, since they cannot harm the site.
void remove_leftovers(const PublishOps &ops, const std::filesystem::path &parent,
                      std::string_view name, bool output_complete);

// Removes from the output folder `out` what quick builds killed while they
// wrote a file left there: the temporaries that no running build holds,
// and the folder of temporaries when that leaves it empty. Earlier versions
// wrote a temporary beside its target, named former_temporary_prefix + pid
// + "-" + number, and held it by nothing but the process id: such a file is
// removed, in any folder, when its process no longer runs, and never when
// `claimed` names its path, since a site may publish a file of that name.
// Only regular files are removed; no link is followed; failures are
// ignored.
void remove_abandoned_temporaries(const std::filesystem::path &out, const OutputPlan &claimed);

inline constexpr std::string_view former_temporary_prefix = ".zarvo-copy-";

} // namespace zarvo::output::detail
