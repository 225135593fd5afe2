// The validated [site] table: where the built site lives.
#pragma once

#include "src/config/failure.h"
#include "src/config/parse/raw_site.h"
#include "src/config/time_zone.h"

#include "lib/url/origin.h"

#include <optional>
#include <string>

namespace zarvo::config {

// The public origin: the parsed URL (http or https, a host, an optional
// non-default port) and its serialization, which always ends in "/"
// ("http://192.0.2.10/"). Code that joins it with a path drops that "/".
struct SiteOrigin {
  url::Origin url{};
  std::string text{};
};

struct SiteSettings {
  std::string base_path = "/"; // as written; begins and ends with "/"
  std::optional<SiteOrigin> origin{};
  std::optional<SiteTimeZone> time_zone{};
};

// site.base_path: begins and ends with "/", ASCII URL-path segments without
// empty, "." or ".." ones. Gives the text unchanged.
Checked<std::string> validate_base_path(const Spanned<std::string> &base_path);

// site.origin: an absolute http or https URL with nothing but a scheme, a
// host and a port.
Checked<SiteOrigin> validate_origin(const Spanned<std::string> &origin);

// site.time_zone: an IANA zone name, matched without regard to ASCII case.
Checked<SiteTimeZone> validate_time_zone(const Spanned<std::string> &time_zone);

// The three checks in this order; the first failure wins.
Checked<SiteSettings> validate_site_settings(const RawSiteSettings &raw);

} // namespace zarvo::config
