/*
 * Answers small read-only questions for rendering, straight from the plan or map it is given, and
 * turns a direction into template text.
 */
#include "src/render_site/lookups.h"

namespace zarvo::render_site {

const output::OutputPath *lookup_planned_output(const output::OutputPlan &plan,
                                                std::string_view path) {
  return plan.find(path);
}

std::optional<config::TextDirection>
lookup_locale_direction(const std::map<bcp47::Locale, config::TextDirection> &locales,
                        const bcp47::Locale &locale) {
  const auto found = locales.find(locale);
  if (found == locales.end()) {
    return std::nullopt;
  }
  return found->second;
}

std::string direction_text(const std::optional<config::TextDirection> &direction) {
  // An empty optional never equals rtl, so a locale without a configured direction gives "ltr".
  return direction == config::TextDirection::rtl ? "rtl" : "ltr";
}

} // namespace zarvo::render_site
