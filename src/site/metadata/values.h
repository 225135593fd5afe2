// The metadata of a page or a directory: title, description, summary,
// authors, the published and updated instants, and the free-form `extra`
// values, checked and converted.
#pragma once

#include "src/config/time_zone.h"
#include "src/site/metadata/authors.h"
#include "src/structured/structured_value.h"

#include "lib/toml/document.h"

#include <optional>
#include <string>
#include <string_view>

namespace zarvo::site {

// The metadata fields as a content definition wrote them, filled by the
// caller (a directory descriptor has no authors or dates).
struct RawMetadataFields {
  std::optional<config::Spanned<std::string>> title;
  std::optional<config::Spanned<std::string>> description;
  std::optional<config::Spanned<std::string>> summary;
  std::optional<AuthorList> authors;
  std::optional<toml::Value> published;
  std::optional<toml::Value> updated;
  std::optional<toml::Value> extra;
};

struct SpannedText {
  std::string text;
  diagnostics::Span span;
};

struct MetadataValues {
  std::optional<SpannedText> title;
  std::optional<std::string> description;
  std::optional<SpannedText> summary;
  std::optional<AuthorList> authors;
  std::optional<config::Instant> published;
  std::optional<config::Instant> updated;
  structured::StructuredValue extra;           // always an object, empty without `extra`
  std::optional<diagnostics::Span> extra_span; // present with `extra`
};

// In this order: `published`, then `updated` (read_local_datetime_field
// with `zone`, which descriptors pass as null); then `extra`, which must be
// a table ("field `extra` must be a TOML table") whose keys at every depth
// are simple identifiers (check_extra_keys), converted to an object.
std::expected<MetadataValues, errors::SiteError>
read_metadata_values(RawMetadataFields raw, const DefinitionText &file,
                     const config::SiteTimeZone *zone);

// Every key of the tables in `value`, at any depth and inside arrays, in
// ascending byte order per table, must be a simple identifier; the first
// that is not fails with "field `extra` contains key "K"; extra keys must be
// simple template identifiers", labelled by quote_field_name: at the first
// line of the whole file that begins with that key and "=" (which may lie
// outside `extra`), else, as for a key in an inline table or a dotted key,
// at `fallback`, the span of the `extra` value.
std::expected<void, errors::SiteError>
check_extra_keys(const toml::Value &value, const DefinitionText &file, toml::Span fallback);

// Whether `values` sets the field `name`: title, description, summary,
// authors, published or updated when present; extra.<a>.<b>... when each
// segment is a key of the object reached so far (the last value may be of
// any kind). Any other name: false.
bool has_metadata_field(const MetadataValues &values, std::string_view name);

} // namespace zarvo::site
