// Rendering one render task (a page, a pagination page of a listing, a
// taxonomy page or a Series page) through the build's engine, with the
// render-once rule of the page's source-aware Markdown contents: each
// content that feeds the table of contents, carries the margin footnotes or
// holds block components must be rendered by the template exactly once with
// markdown(content=...).
#pragma once

#include "src/template/runtime/environment.h"
#include "src/template/runtime/render_context.h"

#include <expected>
#include <string>
#include <string_view>

namespace zarvo::templates {

// Renders the template `template_name` (a TemplateName spelling) for the
// task that `input` describes; `task_label` names the task in messages, for
// example "page blog/post (en) to blog/post.html". The rendered text, or the
// task's TemplateError. Tasks are rendered one at a time: the Markdown
// states of `environment` hold one task's bookkeeping during the call and
// are empty again when it returns.
std::expected<std::string, errors::TemplateError>
render_template_task(const TemplateEnvironment &environment, std::string_view template_name,
                     const RenderContextInput &input, std::string_view task_label);

} // namespace zarvo::templates
