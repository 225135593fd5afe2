// The site's functions and filters, registered in the order of their table
// with the flag that marks results safe turned off: the engine escapes or
// keeps a result by the result's own mark. Beside the function groups that
// register.cpp includes rather than in detail/, which functions/ includes;
// its detail namespace keeps it to this folder all the same.
#pragma once

#include "src/template/runtime/environment.h"

namespace zarvo::templates::runtime::detail {

// Registers the site functions and filters, each with its own copy of the
// context.
void register_site_callables(vexa::Vexa &engine, const TemplateFunctionContext &context,
                             const MarkdownRenderInputs &markdown_inputs);

} // namespace zarvo::templates::runtime::detail
