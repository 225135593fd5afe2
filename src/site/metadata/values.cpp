/*
 * Turns the raw fields of a definition into checked metadata and answers whether a named field is
 * set. Dates are resolved first, then `extra` has its keys checked and its values converted, and
 * the first failure ends the reading. Only when these steps succeed are the remaining fields moved
 * into the result. The lookup relies on `extra` being an object even when none was written, so it
 * can walk a dotted path without a special case.
 */
#include "src/site/metadata/values.h"

#include "lib/quoted_form/quoted_form.h"
#include "src/config/failure.h"
#include "src/config/names.h"
#include "src/site/metadata/key_spans.h"
#include "src/site/metadata/local_datetime.h"
#include "src/site/metadata/requirements.h"
#include "src/structured/from_toml.h"

namespace zarvo::site {
namespace {

std::optional<SpannedText> spanned_text(std::optional<config::Spanned<std::string>> raw) {
  if (!raw) {
    return std::nullopt;
  }
  return SpannedText{std::move(raw->value), config::to_span(raw->span)};
}

// The instant of an optional date-time field.
std::expected<std::optional<config::Instant>, errors::SiteError>
read_optional_instant(std::string_view field, const std::optional<toml::Value> &value,
                      const config::SiteTimeZone *zone, const DefinitionText &file) {
  // An absent field is a success without a value, so a null `zone` matters only when a date was
  // written.
  if (!value) {
    return std::nullopt;
  }
  auto instant = read_local_datetime_field(field, *value, zone, file);
  if (!instant) {
    return std::unexpected(std::move(instant.error()));
  }
  return *instant;
}

// The checked and converted `extra` table, an empty object without one.
std::expected<structured::StructuredValue, errors::SiteError>
read_extra(const std::optional<toml::Value> &extra, const DefinitionText &file) {
  if (!extra) {
    // The empty object keeps the rule that `extra` is an object, on which has_metadata_field
    // builds.
    return structured::StructuredValue(structured::StructuredValue::Object{});
  }
  if (!extra->is_table()) {
    return std::unexpected(
        invalid_setting(file, extra->span(), "field `extra` must be a TOML table"));
  }
  // Keys are checked before the conversion, so a bad key is reported ahead of a value that cannot
  // be converted. The value's whole span is the label for keys that start no line.
  if (auto checked = check_extra_keys(*extra, file, extra->span()); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  auto converted = structured::structured_from_toml(extra->as_table());
  if (!converted) {
    // The conversion names its own span, so the label falls on the offending value, such as an
    // integer too large for 64 bits, and not on the whole table.
    return std::unexpected(
        invalid_setting(file, converted.error().span, std::move(converted.error().message)));
  }
  return std::move(*converted);
}

} // namespace

std::expected<void, errors::SiteError>
check_extra_keys(const toml::Value &value, const DefinitionText &file, toml::Span fallback) {
  // Arrays are searched because they may hold tables: in `list = [{ "x-y" = 1 }]` the bad key is
  // found through the element. Values that are neither array nor table have no keys and pass.
  if (value.is_array()) {
    for (const toml::Value element : value.as_array()) {
      if (auto checked = check_extra_keys(element, file, fallback); !checked) {
        return checked;
      }
    }
  } else if (value.is_table()) {
    for (const toml::Member member : value.as_table()) {
      if (!config::is_simple_identifier(member.key)) {
        // The label is searched by the bare key, without the path that led to it, and `fallback`
        // is handed down unchanged, so at any depth it is still the span the first caller gave.
        return std::unexpected(
            invalid_setting(file, quote_field_name(file.text, fallback, member.key),
                            "field `extra` contains key " + quoted_form::text(member.key) +
                                "; extra keys must be simple template identifiers"));
      }
      if (auto checked = check_extra_keys(member.value, file, fallback); !checked) {
        return checked;
      }
    }
  }
  return {};
}

std::expected<MetadataValues, errors::SiteError>
read_metadata_values(RawMetadataFields raw, const DefinitionText &file,
                     const config::SiteTimeZone *zone) {
  // There are two layers here: the expected tells whether reading failed, the optional inside it
  // whether the field was written. The test below therefore catches failures only, and an absent
  // date goes on.
  auto published = read_optional_instant("published", raw.published, zone, file);
  if (!published) {
    return std::unexpected(std::move(published.error()));
  }
  auto updated = read_optional_instant("updated", raw.updated, zone, file);
  if (!updated) {
    return std::unexpected(std::move(updated.error()));
  }
  auto extra = read_extra(raw.extra, file);
  if (!extra) {
    return std::unexpected(std::move(extra.error()));
  }
  // The span is taken from the raw value, as the converted object is a separate value; read_extra
  // only borrows `raw.extra`, so it can still be read here.
  std::optional<diagnostics::Span> extra_span;
  if (raw.extra) {
    extra_span = config::to_span(raw.extra->span());
  }
  std::optional<std::string> description;
  // Unlike title and summary, the description keeps only its text; its span is dropped.
  if (raw.description) {
    description = std::move(raw.description->value);
  }
  // The raw fields are moved out here, after the last check that can fail, so nothing may read
  // them afterwards.
  return MetadataValues{.title = spanned_text(std::move(raw.title)),
                        .description = std::move(description),
                        .summary = spanned_text(std::move(raw.summary)),
                        .authors = std::move(raw.authors),
                        .published = *published,
                        .updated = *updated,
                        .extra = std::move(*extra),
                        .extra_span = extra_span};
}

// Names are compared exactly, so "Title" matches nothing and, having no "extra." prefix, ends as
// false.
bool has_metadata_field(const MetadataValues &values, std::string_view name) {
  if (name == "title") {
    return values.title.has_value();
  }
  if (name == "description") {
    return values.description.has_value();
  }
  if (name == "summary") {
    return values.summary.has_value();
  }
  if (name == "authors") {
    return values.authors.has_value();
  }
  if (name == "published") {
    return values.published.has_value();
  }
  if (name == "updated") {
    return values.updated.has_value();
  }
  const auto path = extra_path(name);
  // This covers unknown names and also plain "extra", which is not a field that can be asked for.
  if (!path) {
    return false;
  }
  const structured::StructuredValue *current = &values.extra;
  for (std::string_view key : *path) {
    // The test stands before each step, not after the last one. For extra.hero.image the root and
    // `hero` must be objects, while `image` may be anything; for extra.hero.image.alt the string
    // `image` would have to be one, so the answer is false.
    if (!current->is_object()) {
      return false;
    }
    current = current->find(key);
    if (current == nullptr) {
      return false;
    }
  }
  return true;
}

} // namespace zarvo::site
