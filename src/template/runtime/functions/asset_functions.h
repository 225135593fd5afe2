// asset(id=...) and __a__(id=...) (the form kit templates are compiled
// with, which may address the kit's private assets), and the filters
// dimensions and latest over asset names relative to the current page.
#pragma once

#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// The AssetView of an asset ID; kit_asset_function (registered as __a__,
// the name kit templates call) may also address the kit's private assets.
FunctionResult asset_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                              const vexa::VmState &state);
FunctionResult kit_asset_function(const TemplateFunctionContext &context, vexa::Kwargs kwargs,
                                  const vexa::VmState &state);

// The image size of an asset named relative to the current page (an empty
// map when unknown), and the ID or URL of its newest version.
FunctionResult dimensions_filter(const TemplateFunctionContext &context, const vexa::Value &input,
                                 vexa::Kwargs kwargs, const vexa::VmState &state);
FunctionResult latest_filter(const TemplateFunctionContext &context, const vexa::Value &input,
                             vexa::Kwargs kwargs, const vexa::VmState &state);

} // namespace zarvo::templates
