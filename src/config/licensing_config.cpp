/*
 * Turns the raw licensing table into its checked form, stopping at the first failure. Records are
 * validated first and collected by ID, because each group must then name one of them. Texts are
 * moved out of the raw input as they are checked, together with the spans that later messages
 * point at.
 */
#include "src/config/licensing_config.h"

#include "lib/ascii/ascii.h"
#include "lib/quoted_form/quoted_form.h"
#include "src/config/names.h"
#include "src/config/output_path.h"

#include <algorithm>

namespace zarvo::config {
namespace {

// These names go into the failure messages, so they must match the keys as users write them.
constexpr std::string_view kCopyrightKey = "SPDX-FileCopyrightText";
constexpr std::string_view kLicenseKey = "SPDX-License-Identifier";
constexpr std::string_view kCommentKey = "SPDX-FileComment";

bool is_record_id_tail_byte(char c) {
  return ascii::is_lower(c) || ascii::is_digit(c) || c == '-' || c == '_';
}

std::unexpected<ConfigFailure> failure_at(std::string message, diagnostics::Span span) {
  return std::unexpected(ConfigFailure{std::move(message), span});
}

// A required declaration key: absent fails at the record's ID.
Checked<std::vector<SpannedText>> required_values(std::optional<Spanned<RawStringOrList>> value,
                                                  std::string_view key, diagnostics::Span id_span) {
  if (!value) {
    return failure_at("licensing record requires at least one " + std::string(key), id_span);
  }
  // The key was written, so from here on failures point at the value and no longer at the record's
  // ID.
  return normalize_declaration_values(std::move(*value), key);
}

Checked<LicensingDeclaration> validate_record(Named<RawLicensingDeclaration> &record) {
  const diagnostics::Span id_span = to_span(record.name.span);
  // Passes the name as a copy, which keeps record.name.value usable after the check.
  if (auto id = is_licensing_record_id(record.name.value, id_span); !id) {
    return std::unexpected(std::move(id.error()));
  }
  RawLicensingDeclaration &raw = record.value;
  LicensingDeclaration declaration;
  if (auto failure = store(declaration.copyrights, required_values(std::move(raw.copyright_text),
                                                                   kCopyrightKey, id_span))) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure =
          store(declaration.license_identifiers,
                required_values(std::move(raw.license_identifier), kLicenseKey, id_span))) {
    return std::unexpected(std::move(*failure));
  }
  // A comment may be left out, but one that is written follows the same rules as the required
  // values: an empty array or a blank text fails.
  if (raw.comment) {
    if (auto failure = store(declaration.comments,
                             normalize_declaration_values(std::move(*raw.comment), kCommentKey))) {
      return std::unexpected(std::move(*failure));
    }
  }
  return declaration;
}

// One member of a group: a portable output path outside __zarvo/, named
// once in its group (paths compare by component).
std::optional<ConfigFailure> check_group_asset(const Spanned<std::string> &asset,
                                               std::set<output::OutputPath> &seen) {
  auto path = output::validate_output_path(asset.value);
  if (!path) {
    return ConfigFailure{"licensing group asset path " + path.error(), to_span(asset.span)};
  }
  // Needs the validated path, so it comes after the portability check. Only a leading __zarvo
  // counts: img/__zarvo/a.png is accepted.
  if (starts_with_reserved_namespace(*path)) {
    return ConfigFailure{
        "licensing group asset path must not use Zarvo's reserved __zarvo/ namespace",
        to_span(asset.span)};
  }
  // The path is moved into the set even though the message below is still to be built; that
  // message uses the text as written. With img/a.png already seen, img//a.png has the same
  // components, so the insert fails and img//a.png is the one reported.
  if (!seen.insert(std::move(*path)).second) {
    return ConfigFailure{"licensing group names asset " + quoted_form::text(asset.value) +
                             " more than once",
                         to_span(asset.span)};
  }
  return std::nullopt;
}

// Checks the assets in written order and then the record reference, so a bad asset is reported
// before a bad record ID. The config must already hold all records.
Checked<LicensingGroup> validate_group(RawLicensingGroup raw, const LicensingConfig &config) {
  if (raw.assets.value.empty()) {
    return config_failure("licensing group assets must not be empty", raw.assets.span);
  }
  LicensingGroup group;
  // Starts empty for each group, so two groups may name the same asset but one group may not name
  // it twice.
  std::set<output::OutputPath> seen;
  for (Spanned<std::string> &asset : raw.assets.value) {
    if (auto failure = check_group_asset(asset, seen)) {
      return std::unexpected(std::move(*failure));
    }
    // Keeps the spelling from the configuration; the validated path serves only for the checks.
    group.assets.push_back({std::move(asset.value), to_span(asset.span)});
  }
  const diagnostics::Span record_span = to_span(raw.licensing_record.span);
  // The form of the ID is checked before the lookup, so "Photos" fails the ID rule, while a
  // well-formed "missing" fails as unknown.
  if (auto failure =
          store(group.licensing_record,
                is_licensing_record_id(std::move(raw.licensing_record.value), record_span))) {
    return std::unexpected(std::move(*failure));
  }
  if (!config.records.contains(group.licensing_record)) {
    return failure_at("licensing group refers to unknown licensing record " +
                          quoted_form::text(group.licensing_record),
                      record_span);
  }
  return group;
}

} // namespace

Checked<std::string> is_licensing_record_id(std::string id, diagnostics::Span span) {
  // The empty test must come first, as front() and begin() + 1 need at least one character. For
  // "a" the tail is an empty range, which passes.
  const bool valid = !id.empty() && ascii::is_lower(id.front()) &&
                     std::all_of(id.begin() + 1, id.end(), is_record_id_tail_byte);
  if (!valid) {
    return failure_at("licensing record IDs must start with a lowercase ASCII letter and then use "
                      "only lowercase ASCII letters, digits, hyphens, or underscores",
                      span);
  }
  return id;
}

Checked<std::vector<SpannedText>> normalize_declaration_values(Spanned<RawStringOrList> value,
                                                               std::string_view key) {
  std::vector<SpannedText> texts;
  // A single string becomes a list of one, so callers handle both spellings alike.
  if (auto *one = std::get_if<std::string>(&value.value)) {
    texts.push_back({std::move(*one), to_span(value.span)});
  } else {
    auto &list = std::get<std::vector<Spanned<std::string>>>(value.value);
    if (list.empty()) {
      return config_failure("licensing record " + std::string(key) + " must not be an empty array",
                            value.span);
    }
    for (Spanned<std::string> &element : list) {
      texts.push_back({std::move(element.value), to_span(element.span)});
    }
  }
  // The blank check runs on the finished list and covers both forms. It only tests the text: "
  // 2024 A " passes and keeps its spaces.
  for (const SpannedText &text : texts) {
    if (is_blank(text.text)) {
      return failure_at("licensing record " + std::string(key) + " values must not be empty",
                        text.span);
    }
  }
  return texts;
}

Checked<LicensingConfig> validate_licensing_config(RawLicensingConfig raw) {
  LicensingConfig config;
  // Writing false is refused, not ignored, and this is tested before any record is looked at.
  if (raw.required && !raw.required->value) {
    return config_failure("licensing.required = false is redundant; omit required to allow "
                          "undeclared published artifacts",
                          raw.required->span);
  }
  // Only true can get this far, so being present is the same as being true.
  config.required = raw.required.has_value();
  // The raw map is already in byte order of the IDs.
  for (Named<RawLicensingDeclaration> &record : raw.records) {
    auto declaration = validate_record(record);
    if (!declaration) {
      return std::unexpected(std::move(declaration.error()));
    }
    // The name can be moved now that validate_record is done with it.
    config.records.emplace(std::move(record.name.value), std::move(*declaration));
  }
  // Runs after the loop over the records, because validate_group looks up its record in
  // config.records. A group may therefore name a record written further down in the file.
  for (Spanned<RawLicensingGroup> &group : raw.groups) {
    auto checked = validate_group(std::move(group.value), config);
    if (!checked) {
      return std::unexpected(std::move(checked.error()));
    }
    config.groups.push_back(std::move(*checked));
  }
  return config;
}

// Copies the IDs, so the set stays valid after the config is gone.
std::set<std::string, std::less<>> licensing_record_ids(const LicensingConfig &config) {
  std::set<std::string, std::less<>> ids;
  for (const auto &[id, declaration] : config.records) {
    ids.insert(id);
  }
  return ids;
}

} // namespace zarvo::config
