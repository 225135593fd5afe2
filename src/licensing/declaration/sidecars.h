// Licensing sidecars: a file "<asset>.license" beside a copied asset holds
// its SPDX tags, one per line. Reading them attaches a licensing record to
// each asset and notes where each declaration was made, so that a second
// declaration of the same asset can point back at the first.
#pragma once

#include "src/asset/catalog.h"
#include "src/errors/licensing_error.h"
#include "src/licensing/declaration/expression.h"
#include "src/licensing/license_texts.h"

#include <expected>
#include <filesystem>
#include <map>

namespace zarvo::licensing {

// Where each covered asset got its declaration.
using DeclarationOrigins = std::map<output::OutputPath, errors::DeclarationOrigin>;

// The declared values of one sidecar text, by tag.
struct SidecarValues {
  std::vector<DeclaredValue> copyrights; // SPDX-FileCopyrightText
  std::vector<DeclaredValue> licenses;   // SPDX-License-Identifier
  std::vector<DeclaredValue> comments;   // SPDX-FileComment
};

// Splits the text into lines; a line with a colon is a key and a value,
// both trimmed of Unicode white space, and only the three SPDX tags (exact
// bytes) count. Each value keeps its byte offset in the text.
SidecarValues parse_sidecar(std::string_view text);

// The span of a sidecar's first line, at least one byte long.
diagnostics::Span first_line_span(std::string_view text);

// How a sidecar without a copied sibling is taken: strict refuses it;
// lenient passes it over when the sibling file exists (a kit asset that the
// catalogue did not take).
enum class SidecarMode { strict, lenient };

// Reads every sidecar below `folder` in walk order and attaches its record
// to the asset beside it; the first failure ends the walk. Links below the
// folder are refused. Sidecar modification times raise the catalogue's
// newest input time. Paths in diagnostics are relative to `site_root`.
std::expected<void, errors::LicensingError>
read_licensing_sidecars(const LicenseTextSet &texts, asset::AssetCatalog &catalog,
                        const std::filesystem::path &folder, SidecarMode mode,
                        DeclarationOrigins &origins, const std::filesystem::path &site_root);

} // namespace zarvo::licensing
