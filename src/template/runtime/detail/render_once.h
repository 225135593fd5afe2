// The bookkeeping of the render-once rule around one task's render.
#pragma once

#include "src/site/basics/resolved_page.h"
#include "src/template/convert_error.h"
#include "src/template/runtime/context/markdown_states.h"

#include <expected>
#include <optional>
#include <string_view>
#include <vector>

namespace zarvo::templates::runtime::detail {

// The page's source-aware contents with count 0, in order: the
// table-of-contents source, the margin-footnote source, then each content
// with block components not already listed.
std::vector<MarkdownRenderEntry> selected_markdown_inputs(const site::ResolvedPage &page);

// The label of a diagnostic about one kind, or about several inputs at once.
using LabelKind = std::optional<SelectedMarkdownKind>;

// A render diagnostic of the task's template, labelled at its start.
errors::TemplateError make_render_error(std::string_view template_name, std::string_view task_label,
                                        const TemplateSources &sources, LabelKind kind,
                                        std::string message);

// The entries whose count is not 1 as one failure, if any.
std::optional<errors::TemplateError>
check_rendered_once(const std::vector<MarkdownRenderEntry> &entries, std::string_view template_name,
                    std::string_view task_label, const TemplateSources &sources);

} // namespace zarvo::templates::runtime::detail
