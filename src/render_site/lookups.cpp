#include "src/render_site/lookups.h"

namespace zarvo::render_site {

std::optional<std::string> lookup_planned_output(const output::OutputPlan &plan,
                                                 std::string_view path) {
  const output::OutputPath *found = plan.find(path);
  if (!found) {
    return std::nullopt;
  }
  return found->text();
}

std::optional<config::TextDirection>
lookup_locale_direction(const std::map<config::Locale, config::TextDirection> &locales,
                        const config::Locale &locale) {
  const auto found = locales.find(locale);
  if (found == locales.end()) {
    return std::nullopt;
  }
  return found->second;
}

std::string direction_text(const std::optional<config::TextDirection> &direction) {
  return direction == config::TextDirection::rtl ? "rtl" : "ltr";
}

} // namespace zarvo::render_site
