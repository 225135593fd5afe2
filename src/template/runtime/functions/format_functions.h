// format_number, format_date, format_time and format_datetime.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// Numbers, dates and times in the render locale.
FunctionResult format_number_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                      const vexa::VmState &state);
// style is "short", "medium" or "long", and "medium" when left out. A plain date such as
// 2024-01-02 needs no site time zone.
FunctionResult format_date_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state);
// Fails unless site.time_zone is set.
FunctionResult format_time_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                    const vexa::VmState &state);
// Takes date_style and time_style separately, each "medium" by default; a value with only a date
// is an error.
FunctionResult format_datetime_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                        const vexa::VmState &state);

} // namespace zarvo::templates
