// The Series tasks' source times, raised once page preparation is done.
#pragma once

#include "src/site/basics/model_basics.h"
#include "src/site/series/series_catalog.h"

namespace zarvo::site::series {

// Every Series task's source time: the newest time of its Series' members
// (of every Series of its locale for the index page), raised to its
// locale's input time; an earlier value is dropped.
void raise_series_source_times(SeriesCatalog &catalog, const PageSourceTimes &page_times,
                               const LocaleInputTimes &input_times);

} // namespace zarvo::site::series
