// The markdown function and filter: a declared Markdown content of the
// current page, or any Markdown text, as HTML (a safe string).
#pragma once

#include "src/template/runtime/context/function_context.h"
#include "src/template/runtime/functions/site_functions.h"

namespace zarvo::templates {

// What the two Markdown callables capture: their context copy and their
// own copy of the Markdown settings.
struct MarkdownCallableData {
  TemplateFunctionContext context;
  MarkdownRenderInputs markdown;
};

// markdown(content=...): the prepared HTML of the content when the task
// prepared it, else the content rendered now; a source-aware content is
// counted for the render-once rule.
FunctionResult markdown_function(const MarkdownCallableData &data, vexa::Kwargs kwargs,
                                 const vexa::VmState &state);

// text | markdown: any text but a source-aware content's own text.
FunctionResult markdown_filter(const MarkdownCallableData &data, const vexa::Value &input,
                               vexa::Kwargs kwargs, const vexa::VmState &state);

} // namespace zarvo::templates
