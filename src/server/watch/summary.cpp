/*
 * Turns a batch of source changes into the text that reports a rebuild. One step compares the disk
 * with the record of known sources, updates that record and sorts the paths into kinds; a later
 * one formats the result with a UTC time. The record carries over between batches, so each batch
 * is to be summarized once, in order, before its build.
 */
#include "src/server/watch/summary.h"

#include "src/diagnostics/path_display.h"

#include <cstdio>
#include <ctime>

namespace zarvo::server {

std::string_view change_kind_text(ChangeKind kind) {
  switch (kind) {
  case ChangeKind::Added:
    return "added";
  case ChangeKind::Changed:
    return "changed";
  case ChangeKind::Deleted:
    return "deleted";
  }
  // Reached only by a value outside the enumerators.
  return {};
}

ChangeSummary summarize_changes(const std::filesystem::path &root, const SourceBatch &batch,
                                ExistingSources &existing) {
  // Ordered by path, so the reverse walk below does not show in the report.
  ChangeSummary summary;
  // Deepest first: a folder that is gone forgets what lay below it, which
  // its own entries in the batch must still have been asked about.
  for (auto entry = batch.rbegin(); entry != batch.rend(); ++entry) {
    const auto &[path, flags] = *entry;
    std::error_code error;
    const bool exists = std::filesystem::exists(root / path, error) && !error;
    // Asked before record() overwrites the answer.
    const bool existed = existing.contains(path);
    existing.record(path, exists);
    if (exists) {
      const bool only_created = flags.created && !flags.modified && !flags.removed;
      summary.emplace(path, only_created && !existed ? ChangeKind::Added : ChangeKind::Changed);
    } else if (existed || !flags.created) {
      // A removal of a path never recorded still counts: without a create flag it must have been
      // there before.
      summary.emplace(path, ChangeKind::Deleted);
    }
  }
  return summary;
}

namespace {

// %Y-%m-%dT%H:%M:%S.%3fZ in UTC.
std::string utc_timestamp(std::chrono::system_clock::time_point now) {
  using namespace std::chrono;
  const auto millis = duration_cast<milliseconds>(now.time_since_epoch());
  // Rounds down, not toward zero, so the remainder stays within 0 to 999: -1 ms gives second -1
  // and 999 ms.
  const auto seconds = floor<std::chrono::seconds>(millis);
  const std::time_t whole = seconds.count();
  std::tm utc{};
  gmtime_r(&whole, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>((millis - seconds).count()));
  return text;
}

} // namespace

std::string rebuilt_line(const ChangeSummary &summary, std::chrono::system_clock::time_point now) {
  constexpr std::size_t listed = 3;
  std::string changes;
  std::size_t count = 0;
  for (const auto &[path, kind] : summary) {
    if (count == listed) {
      break;
    }
    if (count++ > 0) {
      changes += ", ";
    }
    changes += change_kind_text(kind);
    changes += ' ';
    changes += diagnostics::display_path(path);
  }
  // Five changes list three, then ", and 2 more".
  if (summary.size() > listed) {
    changes += ", and " + std::to_string(summary.size() - listed) + " more";
  }
  return "[" + utc_timestamp(now) + "] Rebuilt site (" + changes + ")";
}

} // namespace zarvo::server
