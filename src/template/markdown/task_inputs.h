// The render-time preparation of a page task's Markdown: before the task's
// template runs, every content of the current page that holds block
// components is rendered, its components through the template engine, so
// that markdown(content=...) can hand out the prepared HTML. Contents
// without components are left to markdown() itself.
#pragma once

#include "src/errors/template_error.h"
#include "src/localization/localization_catalog.h"
#include "src/markdown/component/plan.h"
#include "src/markdown/margin_footnotes/plan.h"
#include "src/markdown/passes/markers.h"
#include "src/markdown/scope_source.h"
#include "src/markdown/settings.h"
#include "src/site/basics/resolved_page.h"
#include "src/template/convert_error.h"
#include "vexa/include/value/context.h"

#include <expected>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace vexa {
struct Vexa;
}

namespace zarvo::templates {

// What the preparation reads of the build; everything is borrowed.
struct TaskMarkdownInputs {
  const site::ResolvedPageCatalog *pages = nullptr;
  const markdown::MarkdownRenderSettings *settings = nullptr;
  const localization::LocalizationCatalog *localization = nullptr;
  const markdown::ScopeSource *scopes = nullptr; // none: links and assets resolve nowhere
  const vexa::Vexa *engine = nullptr;
  // Every root component and every declared public kit component.
  const std::set<std::string, std::less<>> *callable_components = nullptr;
  // For the diagnostics of components that fail inside the engine.
  const TemplateSources *template_sources = nullptr;
  bool site_origin_configured = false;
};

// Content name to its prepared HTML.
using PreparedMarkdown = std::map<std::string, std::string, std::less<>>;

// One declared Markdown content of a page as model time left it.
struct PageMarkdownContent {
  const std::string *text = nullptr; // null: no declared Markdown text of that name
  std::span<const markdown::RendererMarker> markers;
  const markdown::ComponentPlan *plan = nullptr; // null: no block components
};

// The content `name` of `page`; nothing found for a name that is not a
// prepared Markdown content of the page.
PageMarkdownContent find_page_markdown_content(const site::ResolvedPage &page,
                                               std::string_view name);

// The highest note number of a margin-footnote plan: how many marker
// texts its rendering needs.
std::uint64_t highest_note_number(const markdown::MarginFootnotePlan &plan);

// The HTML of every content with block components of the task's page, in
// ascending order of the content names. The task is read from the render
// context's "locale" and hidden "__zarvo_runtime" maps; a task without an
// authored page prepares nothing. `template_name` names the task's template
// in errors.
std::expected<PreparedMarkdown, errors::TemplateError>
prepare_task_markdown_inputs(const TaskMarkdownInputs &inputs, const vexa::Context &context,
                             std::string_view template_name);

} // namespace zarvo::templates
