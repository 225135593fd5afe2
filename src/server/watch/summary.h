// The summary a rebuild reports of a batch of changed paths.
#pragma once

#include "src/server/watch/existing_sources.h"
#include "src/server/watch/source_change.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace zarvo::server {

enum class ChangeKind { Added, Changed, Deleted };

// "added", "changed" or "deleted".
std::string_view change_kind_text(ChangeKind kind);

using ChangeSummary = std::map<std::filesystem::path, ChangeKind>;

// What a rebuild reports for a batch, bringing `existing` up to date: a
// path that existed before the batch is Changed when it exists now and
// Deleted when it does not, whatever events came. Otherwise one that exists
// is Added when it was only created, else Changed; one that does not is
// Deleted unless it was created within the batch (it came and went), in
// which case it is left out. Existence follows links; a path that cannot be
// tested is absent.
ChangeSummary summarize_changes(const std::filesystem::path &root, const SourceBatch &batch,
                                ExistingSources &existing);

// "[<UTC time with milliseconds>Z] Rebuilt site (<changes>)": the first three
// changes in order as "<kind> <path>", then "and <n> more", joined by ", ".
std::string rebuilt_line(const ChangeSummary &summary, std::chrono::system_clock::time_point now);

} // namespace zarvo::server
