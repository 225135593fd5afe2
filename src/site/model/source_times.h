// The source times of the render tasks, kept current while the model is
// built so that --quick renders again whatever an input change reaches:
// site data, a locale's own data and Fluent resources, copied assets and,
// for listings, their members.
#pragma once

#include "src/data/site_data.h"
#include "src/site/basics/model_basics.h"
#include "src/site/pagination/page_task.h"

#include <optional>
#include <vector>

namespace zarvo::localization {
struct LocalizationCatalog;
} // namespace zarvo::localization

namespace zarvo::site {

// The first pass: every page task raised to the shared data's newest time,
// its locale's data time, and the newest Fluent resource of its locale and
// of the default locale.
void raise_to_site_inputs(std::vector<PageTask> &tasks, const data::SiteData &data,
                          const localization::LocalizationCatalog &catalog);

// The second pass: every page task raised to the copied assets' newest time.
void raise_to_assets(std::vector<PageTask> &tasks, const std::optional<SourceTime> &assets);

// Every configured locale's newest input: shared data, its own data, its
// Fluent resources (with the default locale's), the copied assets.
LocaleInputTimes make_locale_input_times(
    const std::map<bcp47::Locale, config::TextDirection> &locales, const data::SiteData &data,
    const localization::LocalizationCatalog &catalog, const std::optional<SourceTime> &assets);

} // namespace zarvo::site
