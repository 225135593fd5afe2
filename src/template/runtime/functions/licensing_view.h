// How templates see the licensing of one published artifact: the record's
// texts and the URLs of the licence texts it needs. asset() shows it as the
// `licensing` of an asset; attributions() as the `licensing` of each row.
#pragma once

#include "src/asset/site_urls.h"
#include "src/config/site_settings.h"
#include "src/licensing/licensing_record.h"
#include "src/template/runtime/values/view_map.h"
#include "vexa/include/value/value.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::templates {

// One licence text as a link.
struct LicenseTextLink {
  std::string id; // the licence identifier
  asset::UrlForms urls;
};

struct LicensingView {
  std::optional<std::string> record; // the record ID; none for a sidecar
  std::vector<std::string> copyrights;
  std::vector<std::string> expressions;
  std::vector<std::string> comments;
  std::vector<LicenseTextLink> license_texts; // in record order
};

// The view of `record` with its licence texts' URLs made from `urls`
// (base path, origin and the rendering document's root prefix).
LicensingView build_licensing_view(const licensing::LicensingRecord &record,
                                   const asset::UrlInputs &urls);

// A map that starts with the URL forms of `urls`, absolute_url only when
// present, with room for `extra` keys more: each licence text's link, and
// the artifact and the pages of each row of attributions().
ViewMap url_forms_view(const asset::UrlForms &urls, std::size_t extra);

// A map with record, copyrights, expressions, comments and license_texts;
// a licence text has absolute_url only when the site has an origin.
vexa::Value licensing_view_value(const LicensingView &view);

} // namespace zarvo::templates
