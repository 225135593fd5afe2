/*
 * Assembles the shared context of the site callables; the inputs and the model they point to must
 * not be null, because both are dereferenced here.
 */
#include "src/template/runtime/context/function_context.h"

#include <utility>

namespace zarvo::templates {

TemplateFunctionContext
TemplateFunctionContext::create(std::shared_ptr<const SiteFunctionInputs> inputs) {
  const auto &catalog = inputs->model->pages.catalog;
  // Made before inputs is moved from below; without a catalogue the records are
  // default-constructed, so the pointer is still set.
  auto records = catalog ? std::make_shared<const PageRecords>(catalog)
                         : std::make_shared<const PageRecords>();
  return {.inputs = std::move(inputs),
          .tracking = std::make_shared<MarkdownRenderTracking>(),
          .preparation = std::make_shared<MarkdownPreparationState>(),
          .records = std::move(records),
          .linked_search_indexes = std::make_shared<LinkedSearchIndexes>()};
}

} // namespace zarvo::templates
