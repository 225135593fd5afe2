// The render tasks of the Series pages.
#pragma once

#include "src/config/series_config.h"
#include "src/site/basics/model_basics.h"
#include "src/site/series/series_catalog.h"

#include <map>
#include <vector>

namespace zarvo::site::series::detail {

// Every Series page of every locale, sorted by locale, then output path.
std::vector<SeriesTask> plan_series_tasks(const std::map<bcp47::Locale, LocaleSeries> &locales,
                                          const config::SeriesConfig &config);

} // namespace zarvo::site::series::detail
