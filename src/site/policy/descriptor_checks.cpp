// Pass B: the checks of a locale's descriptors against each other.
#include "src/site/policy/descriptor_checks.h"

#include "src/errors/page_diagnostics.h"
#include "src/files/diagnostic_source.h"

namespace zarvo::site {
namespace {

using Failure = std::unexpected<errors::SiteError>;

// `record` is the descriptor that lacks the field and supplies the main source. `requiring` is the
// one that demands it and supplies the source for the requirement's span. Mixing them up would
// apply a span to the wrong text. Both `source` pointers are dereferenced and must be set.
errors::SiteError missing_metadata(const DirectoryRecord &record,
                                   const MetadataRequirement &requirement,
                                   const DirectoryRecord &requiring) {
  return errors::MissingMetadata{
      "directory", requirement.name,
      record.path, files::make_diagnostic_source(record.path, record.source->text, "TOML"),
      {0, 0},      {errors::RequirementOrigin{*requiring.source, requirement.span}}};
}

std::expected<void, errors::SiteError>
check_directory_requirements(const DirectoryRecord &record,
                             const std::vector<const DirectoryRecord *> &chain) {
  // The chain's order, then the order of each list, decides which missing field is reported, since
  // the first one ends the check.
  for (const DirectoryRecord *member : chain) {
    for (const MetadataRequirement &requirement : member->directory_requirements) {
      if (!has_metadata_field(record.metadata, requirement.name)) {
        return Failure(missing_metadata(record, requirement, *member));
      }
    }
  }
  return {};
}

// Whether `setting` of the nearest other record that sets it, from the
// record outwards, is a table: what a `false` of the record switches off.
template <class Setting>
bool inherits_table(const DirectoryRecord &record,
                    const std::vector<const DirectoryRecord *> &chain,
                    std::optional<Setting> DirectoryRecord::*setting) {
  // The chain is walked backwards to meet the nearest folder first, and the first other record
  // that sets the field settles the answer. Suppose the root has a toc table and both `a` and
  // `a/b` write false. For `a/b` the walk skips its own record, finds the false of `a` and answers
  // no, even though the root has a table.
  for (auto member = chain.rbegin(); member != chain.rend(); ++member) {
    // The record is recognised by address, so `record` must be the very object the chain points
    // to. A copy would not be skipped, and its own false would be taken for an inherited one.
    if (*member == &record || !((*member)->*setting)) {
      continue;
    }
    return !std::holds_alternative<SettingDisabled>(*((*member)->*setting));
  }
  return false;
}

// Passes when the record leaves the setting out, writes a table, or writes a false that has a
// table to switch off. What remains is a false without effect, which is refused at the span of
// that value.
template <class Setting>
std::expected<void, errors::SiteError>
check_false_setting(const DirectoryRecord &record,
                    const std::vector<const DirectoryRecord *> &chain,
                    std::optional<Setting> DirectoryRecord::*setting, std::string_view message) {
  const std::optional<Setting> &own = record.*setting;
  if (!own || !std::holds_alternative<SettingDisabled>(*own) ||
      inherits_table(record, chain, setting)) {
    return {};
  }
  return Failure(errors::build_page_diagnostic(record.path, record.source->text,
                                               std::get<SettingDisabled>(*own).span, message));
}

} // namespace

// Needs the locale's complete map, because each chain is collected from it and an absent parent
// would hide its requirements and settings. The chains hold pointers to records, so the map must
// not change during the loop. For each record, requirements are checked before toc, and toc before
// footnotes.
std::expected<void, errors::SiteError> check_descriptor_map(const DescriptorMap &map) {
  for (const auto &[folder, record] : map) {
    const std::vector<const DirectoryRecord *> chain =
        collect_descriptor_chain(record.directory.native(), map);
    if (auto checked = check_directory_requirements(record, chain); !checked) {
      return checked;
    }
    if (auto checked = check_false_setting(
            record, chain, &DirectoryRecord::toc,
            "pages.toc = false requires an otherwise effective inherited table of contents");
        !checked) {
      return checked;
    }
    if (auto checked = check_false_setting(
            record, chain, &DirectoryRecord::footnotes,
            "pages.footnotes = false requires an otherwise effective inherited margin-footnote "
            "setting");
        !checked) {
      return checked;
    }
  }
  return {};
}

} // namespace zarvo::site
