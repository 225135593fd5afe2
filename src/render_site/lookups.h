// Render-time lookups: the output plan's own text of a path and a locale's
// direction. Pure reads; absence is none and the caller decides what it
// means.
#pragma once

#include "src/config/i18n_config.h"
#include "src/output/plan.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::render_site {

// The plan's own path for `path` (compared component by component), whose
// text is the one every document is handed on at, or null when the plan
// does not hold it. It is the plan's, never a copy, so that each document
// shares the one path its page holds.
const output::OutputPath *lookup_planned_output(const output::OutputPlan &plan,
                                                std::string_view path);

// The configured direction of `locale`, or none for a locale that is not
// configured.
std::optional<config::TextDirection>
lookup_locale_direction(const std::map<bcp47::Locale, config::TextDirection> &locales,
                        const bcp47::Locale &locale);

// "rtl" for a locale configured right-to-left, "ltr" for every other.
std::string direction_text(const std::optional<config::TextDirection> &direction);

} // namespace zarvo::render_site
