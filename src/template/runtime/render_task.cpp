/*
 * Renders one task from start to end, surrounding the engine call with the bookkeeping that
 * markdown() and the filter rely on. The tracking list is seeded with the page's selected inputs,
 * block components are prepared, the template is rendered, and the list is then taken out and
 * checked. Tracking and preparation belong to the environment and are replaced as a whole for each
 * task, with their locks released between steps, so two tasks must not run on one environment at
 * the same time.
 */
#include "src/template/runtime/render_task.h"

#include "src/template/markdown/task_inputs.h"
#include "src/template/runtime/detail/render_once.h"
#include "vexa/include/value/context.h"
#include "vexa/include/vm/render.h"

namespace zarvo::templates {
namespace {

using errors::TemplateError;

// Seeds the tracking with the task's selected inputs and empties the
// prepared HTML of an earlier task.
std::optional<std::string_view>
start_markdown_bookkeeping(const TemplateFunctionContext &context,
                           std::vector<MarkdownRenderEntry> entries) {
  // A failed lock means the state is unusable. The return value is the error message, so an empty
  // optional means success and the caller's condition is true on failure.
  auto tracking = context.tracking->entries.lock();
  if (!tracking) {
    return tracking_unavailable;
  }
  **tracking = std::move(entries);
  // The tracking guard is still in scope, so both locks are held together here.
  // finish_markdown_bookkeeping takes them in the same order, and keeping that order prevents a
  // deadlock between the two.
  auto prepared = context.preparation->prepared.lock();
  if (!prepared) {
    return preparation_unavailable;
  }
  (*prepared)->clear();
  return std::nullopt;
}

// Takes the task's entries out and empties the prepared HTML; the message
// of the first unusable state, if any.
std::expected<std::vector<MarkdownRenderEntry>, std::string_view>
finish_markdown_bookkeeping(const TemplateFunctionContext &context) {
  auto tracking = context.tracking->entries.lock();
  if (!tracking) {
    return std::unexpected(tracking_unavailable);
  }
  // The exchange leaves an empty list behind, so nothing of this task remains for a later one. If
  // the preparation turns out to be unusable, the entries already taken are dropped and only the
  // message is returned.
  std::vector<MarkdownRenderEntry> entries = std::exchange(**tracking, {});
  auto prepared = context.preparation->prepared.lock();
  if (!prepared) {
    return std::unexpected(preparation_unavailable);
  }
  (*prepared)->clear();
  return entries;
}

// Prepares the page's contents with block components and hands them to the
// markdown() function.
std::expected<void, TemplateError> prepare_markdown(const TemplateEnvironment &environment,
                                                    const vexa::Context &context,
                                                    std::string_view template_name) {
  const SiteFunctionInputs &inputs = *environment.function_context.inputs;
  // Everything here is borrowed from the environment for the length of the call; nothing is
  // copied.
  const TaskMarkdownInputs task{inputs.model->pages.catalog.get(),
                                &environment.markdown_inputs,
                                inputs.model->localization.get(),
                                inputs.scopes.get(),
                                &environment.engine,
                                &environment.root_callable_components,
                                &environment.template_sources,
                                environment.site_origin_configured};
  // Runs before the preparation lock is taken, so that whatever the preparation renders does not
  // run while that lock is held.
  auto prepared = prepare_task_markdown_inputs(task, context, template_name);
  if (!prepared) {
    return std::unexpected(std::move(prepared).error());
  }
  // Nothing to hand over: the map stays as start_markdown_bookkeeping emptied it, and no lock is
  // needed.
  if (prepared->empty()) {
    return {};
  }
  auto state = environment.function_context.preparation->prepared.lock();
  if (!state) {
    // The function returns a TemplateError, so the plain message is wrapped as a render error that
    // names the template.
    return std::unexpected(TemplateError::Render{
        "Markdown block component", " (while " + std::string(template_name) + ")",
        errors::EngineError(vexa::make_msg_error(std::string(preparation_unavailable)))});
  }
  **state = std::move(*prepared);
  return {};
}

} // namespace

std::expected<std::string, TemplateError>
render_template_task(const TemplateEnvironment &environment, std::string_view template_name,
                     const RenderContextInput &input, std::string_view task_label) {
  const TemplateFunctionContext &functions = environment.function_context;
  std::vector<MarkdownRenderEntry> selected;
  // Tasks without a page start with an empty list, which also replaces whatever an earlier task
  // left there.
  if (input.page && input.page->page != nullptr) {
    selected = runtime::detail::selected_markdown_inputs(*input.page->page);
  }
  if (auto unusable = start_markdown_bookkeeping(functions, std::move(selected))) {
    return std::unexpected(
        runtime::detail::make_render_error(template_name, task_label, environment.template_sources,
                                           std::nullopt, std::string(*unusable)));
  }
  const vexa::Context context =
      vexa::context_from_value(build_render_context(input, *functions.records));
  // The seeded entries must be removed even though no render follows. The result of that cleanup
  // is discarded on purpose, since the preparation error is the one to report.
  if (auto prepared = prepare_markdown(environment, context, template_name); !prepared) {
    (void)finish_markdown_bookkeeping(functions);
    return std::unexpected(std::move(prepared).error());
  }
  auto rendered = vexa::render_template(environment.engine, template_name, context);
  // Called before the render result is examined, so that the state is emptied after a failed
  // render too. As a consequence, an unusable state is reported ahead of an error from the
  // template itself.
  auto entries = finish_markdown_bookkeeping(functions);
  if (!entries) {
    return std::unexpected(
        runtime::detail::make_render_error(template_name, task_label, environment.template_sources,
                                           std::nullopt, std::string(entries.error())));
  }
  if (!rendered) {
    return std::unexpected(convert_template_error(
        "render", template_name, environment.template_sources, std::move(rendered).error(),
        task_label, environment.site_origin_configured));
  }
  // Comes last because the entries mean something only after a complete render: a template that
  // failed halfway may not have reached all of its Markdown. A violation discards the finished
  // text and returns the error instead.
  if (auto wrong = runtime::detail::check_rendered_once(*entries, template_name, task_label,
                                                        environment.template_sources)) {
    return std::unexpected(std::move(*wrong));
  }
  return std::move(*rendered);
}

} // namespace zarvo::templates
