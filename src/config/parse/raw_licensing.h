// The raw [licensing] table of zarvo.toml: whether every published file
// needs a licensing declaration, the licensing records by ID, and the
// groups of copied assets that share a record. Read for shape only.
#pragma once

#include "src/config/parse/values.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::config {

// "A string or an array of strings": one text, or texts each with its span.
using RawStringOrList = std::variant<std::string, std::vector<Spanned<std::string>>>;

// licensing.records.<id>, in the style of a REUSE declaration.
struct RawLicensingDeclaration {
  std::optional<Spanned<RawStringOrList>> copyright_text;     // SPDX-FileCopyrightText
  std::optional<Spanned<RawStringOrList>> license_identifier; // SPDX-License-Identifier
  std::optional<Spanned<RawStringOrList>> comment;            // SPDX-FileComment
};

// One [[licensing.groups]] element.
struct RawLicensingGroup {
  Spanned<std::vector<Spanned<std::string>>> assets;
  Spanned<std::string> licensing_record;
};

struct RawLicensingConfig {
  std::optional<Spanned<bool>> required;
  NamedMap<RawLicensingDeclaration> records;      // by the bytes of the ID
  std::vector<Spanned<RawLicensingGroup>> groups; // in file order, each with its element's span
};

ReadResult<RawLicensingConfig> deserialize_licensing_config(const toml::Value &value);
ReadResult<std::vector<Spanned<RawLicensingGroup>>>
deserialize_licensing_groups(const toml::Value &value);

} // namespace zarvo::config
