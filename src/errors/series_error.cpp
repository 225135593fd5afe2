// Debug forms of the Series errors.
#include "src/errors/series_error.h"

namespace zarvo::errors {
namespace {

// Unrendered and MissingTitle are distinct types with the same four fields, so one template writes
// both, and the caller supplies the name that tells them apart in the text.
template <class R> std::string series_member_form(std::string_view name, const R &r) {
  return DebugStruct(name)
      .field("page", r.page)
      .field("series", r.series)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .finish();
}
std::string form(const SeriesError::Unrendered &r) {
  return series_member_form("Unrendered", r);
}
std::string form(const SeriesError::MissingTitle &r) {
  return series_member_form("MissingTitle", r);
}
// `source_code` and `span` belong to the later member; `first` closes the form with the origins of
// the earlier one.
std::string form(const SeriesError::DuplicatePosition &r) {
  return DebugStruct("DuplicatePosition")
      .field("series", r.series)
      .field("position", r.position)
      .field("locale", r.locale)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first", r.first)
      .finish();
}
std::string form(const SeriesError::Localization &r) {
  return DebugStruct("Localization")
      .field("series", r.series)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("help", r.help)
      .finish();
}
std::string form(const SeriesError::DefinitionRouteCollision &r) {
  return DebugStruct("DefinitionRouteCollision")
      .field("first", r.first)
      .field("second", r.second)
      .field("source_code", r.source_code)
      .field("span", r.span)
      .field("first_origin", r.first_origin)
      .field("help", r.help)
      .finish();
}

} // namespace

// The result starts with the alternative's own name; no SeriesError wrapper is put around it. The
// lambda is instantiated for each alternative of `failure`, so a new one needs a form overload
// declared above this point, or the file does not compile.
std::string debug_form(const SeriesError &error) {
  return std::visit([](const auto &v) { return form(v); }, error.failure);
}

} // namespace zarvo::errors
