/*
 * Lists the Markdown contents that a page's render has to use exactly once, and afterwards turns
 * wrong counts into one render diagnostic. selected_markdown_inputs() gives the entries with count
 * 0; the counts must be raised while the template renders, before check_rendered_once() reads
 * them. Nothing here changes a count.
 */
#include "src/template/runtime/detail/render_once.h"

#include "lib/quoted_form/quoted_form.h"

#include <algorithm>

namespace zarvo::templates::runtime::detail {
namespace {

// "<kind> source "x" was not rendered with markdown(content="x")", or
// "... was rendered more than once with ...".
std::string describe_markdown_render_count(const MarkdownRenderEntry &entry) {
  const std::string quoted = quoted_form::text(entry.content);
  // Called just for entries whose count is not 1, so a count other than 0 means two or more.
  const char *how = entry.render_count == 0 ? " was not rendered with markdown(content="
                                            : " was rendered more than once with markdown(content=";
  return std::string(kind_name(entry.kind)) + " source " + quoted + how + quoted + ")";
}

std::string label_of(LabelKind kind) {
  // No kind means that several inputs are wrong at once, so the label names none of them.
  if (!kind) {
    return "selected Markdown source requirements apply to this template render";
  }
  return "selected " + std::string(kind_name(*kind)) + " source applies to this template render";
}

} // namespace

std::vector<MarkdownRenderEntry> selected_markdown_inputs(const site::ResolvedPage &page) {
  std::vector<MarkdownRenderEntry> entries;
  if (page.toc) {
    entries.push_back({page.toc->content, 0, SelectedMarkdownKind::table_of_contents});
  }
  if (page.footnotes) {
    entries.push_back({page.footnotes->content, 0, SelectedMarkdownKind::margin_footnote});
  }
  for (const auto &[name, plan] : page.component_plans) {
    // A content already listed for the table of contents or the footnotes keeps that entry and
    // kind. If both the table of contents and a component plan name "body", there is one "body"
    // entry, and one render satisfies both.
    const bool listed = std::ranges::any_of(
        entries, [&](const MarkdownRenderEntry &entry) { return entry.content == name; });
    if (!listed) {
      entries.push_back({name, 0, SelectedMarkdownKind::block_component});
    }
  }
  return entries;
}

errors::TemplateError make_render_error(std::string_view template_name, std::string_view task_label,
                                        const TemplateSources &sources, LabelKind kind,
                                        std::string message) {
  // A template without a known source still gets a diagnostic, with its name and empty text; the
  // span {0, 0} fits that text too.
  const auto found = sources.find(template_name);
  diagnostics::DiagnosticSource source =
      found != sources.end()
          ? found->second
          : diagnostics::DiagnosticSource{"", std::string(template_name), std::nullopt};
  return errors::TemplateDiagnostic{"render",
                                    " (while rendering " + std::string(task_label) + ")",
                                    std::string(template_name),
                                    std::move(message),
                                    std::move(source),
                                    label_of(kind),
                                    {0, 0},
                                    std::nullopt,
                                    {}};
}

std::optional<errors::TemplateError>
check_rendered_once(const std::vector<MarkdownRenderEntry> &entries, std::string_view template_name,
                    std::string_view task_label, const TemplateSources &sources) {
  // Points into the caller's entries without copying them, and keeps their order for the message.
  std::vector<const MarkdownRenderEntry *> wrong;
  for (const MarkdownRenderEntry &entry : entries) {
    if (entry.render_count != 1) {
      wrong.push_back(&entry);
    }
  }
  if (wrong.empty()) {
    return std::nullopt;
  }
  // A single wrong entry lends its kind to the label. With counts 0, 1 and 2, two entries are
  // wrong, so the message lists the first and the third on lines of their own.
  if (wrong.size() == 1) {
    return make_render_error(template_name, task_label, sources, wrong.front()->kind,
                             "this page's selected " + describe_markdown_render_count(*wrong[0]));
  }
  std::string message = "this page's selected Markdown inputs were not rendered exactly once:";
  for (const MarkdownRenderEntry *entry : wrong) {
    message += "\n  - " + describe_markdown_render_count(*entry);
  }
  return make_render_error(template_name, task_label, sources, std::nullopt, std::move(message));
}

} // namespace zarvo::templates::runtime::detail
