/*
 * Turns a licensing record into a template value in two steps: the record's texts are copied and
 * its licence paths resolved to URLs in a plain struct, which is then laid out as a map.
 */
#include "src/template/runtime/functions/licensing_view.h"

#include "src/template/runtime/values/page_record.h"

namespace zarvo::templates {

ViewMap url_forms_view(const asset::UrlForms &urls, std::size_t extra) {
  // The 2 stands for url and relative_url. With an absolute URL and one extra key the map is sized
  // for 4.
  ViewMap map(2 + count_present(urls.absolute_url) + extra);
  map.text("url", urls.url)
      .text_if_present("absolute_url", urls.absolute_url)
      .text("relative_url", urls.relative_url);
  return map;
}

LicensingView build_licensing_view(const licensing::LicensingRecord &record,
                                   const asset::UrlInputs &urls) {
  // The values follow the field order of LicensingView; license_texts starts empty and is filled
  // below.
  LicensingView view{record.record, record.copyrights, record.expressions, record.comments, {}};
  view.license_texts.reserve(record.license_texts.size());
  for (const auto &[id, path] : record.license_texts) {
    view.license_texts.push_back({id, asset::url_forms(urls, path.portable_text())});
  }
  return view;
}

vexa::Value licensing_view_value(const LicensingView &view) {
  std::vector<vexa::Value> texts = vexa::start_serialized_list(view.license_texts.size());
  for (const LicenseTextLink &link : view.license_texts) {
    // The one extra key is id.
    texts.push_back(url_forms_view(link.urls, 1).text("id", link.id).finish());
  }
  // All five keys are set even without a record ID, which then reads as none.
  return ViewMap(5)
      .text_or_none("record", view.record)
      .set("copyrights", text_list_value(view.copyrights))
      .set("expressions", text_list_value(view.expressions))
      .set("comments", text_list_value(view.comments))
      .set("license_texts", vexa::finish_serialized_list(std::move(texts)))
      .finish();
}

} // namespace zarvo::templates
