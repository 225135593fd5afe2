// The validated [licensing] table: whether every published file needs a
// licensing declaration, the licensing records by ID and the groups of
// copied assets that share a record. Only the shape is checked here; the
// SPDX expressions are read, and group members matched against copied
// assets, when content licensing resolves them.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/raw_licensing.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace zarvo::config {

// A text exactly as written in zarvo.toml (never trimmed) and its place.
struct SpannedText {
  std::string text;
  diagnostics::Span span;

  friend bool operator==(const SpannedText &, const SpannedText &) = default;
};

// One licensing record. Every value has a character that is not white space.
struct LicensingDeclaration {
  std::vector<SpannedText> copyrights;          // never empty
  std::vector<SpannedText> license_identifiers; // never empty; SPDX expressions
  std::vector<SpannedText> comments;            // possibly empty
  diagnostics::SharedSource source;             // zarvo.toml, set by load_site_config
};

// Copied assets, by output path as written, that share one record.
struct LicensingGroup {
  std::vector<SpannedText> assets; // never empty; no path twice, none below __zarvo/
  std::string licensing_record;    // a key of LicensingConfig::records
  diagnostics::SharedSource source;
};

struct LicensingConfig {
  std::vector<LicensingGroup> groups; // in file order
  std::map<std::string, LicensingDeclaration, std::less<>> records;
  bool required = false; // `required = true` was written
};

// Checks `required`, then every record in byte order of the IDs, then every
// group in file order; the first failure is the result.
Checked<LicensingConfig> validate_licensing_config(RawLicensingConfig raw);

// Gives `id` back when it is a lowercase ASCII letter followed by lowercase
// ASCII letters, digits, "-" and "_"; otherwise the record ID failure at
// `span`.
Checked<std::string> is_licensing_record_id(std::string id, diagnostics::Span span);

// One declaration value as a list of texts, each with its own span (a
// single string the span of the value). An empty array, and a text that is
// only Unicode white space, fail; `key` names the declaration key.
Checked<std::vector<SpannedText>> normalize_declaration_values(Spanned<RawStringOrList> value,
                                                               std::string_view key);

// The record IDs, ordered by bytes: what renderer profiles may name.
std::set<std::string, std::less<>> licensing_record_ids(const LicensingConfig &config);

} // namespace zarvo::config
