/*
 * Converts one date-time field to an instant, checking the value's kind, then the presence of a
 * zone, and only then resolving the local time.
 */
#include "src/site/metadata/local_datetime.h"

namespace zarvo::site {

std::expected<config::Instant, errors::SiteError>
read_local_datetime_field(std::string_view field, const toml::Value &value,
                          const config::SiteTimeZone *zone, const DefinitionText &file) {
  const std::string name(field);
  // The kind is tested before the zone, so a value of the wrong kind gets this message even when
  // `zone` is null. The is_date_time test comes first, so as_date_time is called only on a
  // date-time.
  if (!value.is_date_time() || value.as_date_time().kind() != toml::DateTimeKind::local_date_time) {
    return std::unexpected(invalid_setting(
        file, value.span(),
        "field `" + name + "` must be a TOML local date-time without a UTC offset"));
  }
  if (zone == nullptr) {
    return std::unexpected(invalid_setting(file, value.span(),
                                           "field `" + name +
                                               "` requires site.time_zone; add an IANA time-zone "
                                               "name such as \"Europe/Berlin\" under [site]"));
  }
  auto instant = config::resolve_local_datetime(*zone, field, value.as_date_time());
  if (!instant) {
    // The resolver's error is already the message text; only the file and span are added here.
    return std::unexpected(invalid_setting(file, value.span(), std::move(instant.error())));
  }
  return *instant;
}

} // namespace zarvo::site
