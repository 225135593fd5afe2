/*
 * Prepares the HTML of a page's contents that have block components. The render context gives the
 * locale and the page; for each planned content the text, markers and plan are then gathered from
 * the page and rendered by the margin-footnote path or the plain one. The first failure ends the
 * preparation and no partial result is returned. Failures are turned into template errors here:
 * those that can be placed in the Markdown point into its source, and the rest carry only a
 * message and the name of the task's template.
 */
#include "src/template/markdown/task_inputs.h"

#include "src/files/logical_path.h"
#include "src/localization/message_lookup.h"
#include "src/markdown/markdown_diagnostic.h"
#include "src/template/markdown/component_paths.h"
#include "vexa/include/value/map.h"

#include <algorithm>

namespace zarvo::templates {
namespace {

using markdown::MarginFootnotePlan;
using markdown::MarkdownError;
using markdown::PlannedComponent;

using errors::TemplateError;

// Stands in the template's place in these errors, because a component call in Markdown has no
// template of its own to name.
constexpr std::string_view component_template = "Markdown block component";

// A failure of the task that no source can show.
TemplateError task_error(std::string_view template_name, std::string message) {
  return TemplateError::Render{std::string(component_template),
                               " (while " + std::string(template_name) + ")",
                               errors::EngineError(vexa::make_msg_error(std::move(message)))};
}

// The string at `map`.`field` of the context, if both are there.
std::optional<std::string_view> context_text(const vexa::Context &context, std::string_view map,
                                             std::string_view field) {
  const auto found = context.find(map);
  if (found == context.end()) {
    return std::nullopt;
  }
  // The kind is tested before the value is read as a map, so a context entry of another kind
  // counts as absent.
  if (!found->second.is(vexa::ValueKind::Map)) {
    return std::nullopt;
  }
  const vexa::Value *value = found->second.as_map().find(field);
  if (value == nullptr || !value->is(vexa::ValueKind::String)) {
    return std::nullopt;
  }
  return value->as_string();
}

// The task's authored page: none for tasks without one, an error when the
// context does not name a page of the catalogue.
std::expected<std::pair<bcp47::Locale, const site::ResolvedPage *>, std::string>
current_page(const TaskMarkdownInputs &inputs, const vexa::Context &context) {
  const auto code = context_text(context, "locale", "code");
  // A missing code is parsed as empty text just to have one expression; the `!code` test below
  // refuses it whatever the parse returns.
  const auto locale = bcp47::parse(code.value_or(""));
  if (!code || !locale) {
    return std::unexpected("Zarvo render context has an invalid locale");
  }
  const auto id = context_text(context, "__zarvo_runtime", "page_id");
  // A missing or malformed page id means a task without an authored page, which is no error. The
  // locale has been checked by then, so a bad locale fails such a task too.
  if (!id || !files::parse_logical_path(*id)) {
    return std::pair{*locale, nullptr};
  }
  // Without a catalogue the page counts as not found, so a task that does name a page fails below
  // instead of passing as one without a page.
  const site::ResolvedPage *page =
      inputs.pages != nullptr ? site::lookup_page(*inputs.pages, *locale, *id) : nullptr;
  if (page == nullptr) {
    return std::unexpected("Zarvo render context has no current authored page");
  }
  return std::pair{*locale, page};
}

// The diagnostic of a component that a rule of Markdown components refused,
// at its header in the Markdown source.
TemplateError component_refused(const site::MarkdownSourceText &source,
                                const PlannedComponent &component, std::string message,
                                std::string_view template_name) {
  return errors::TemplateDiagnostic{
      "render",
      "",
      std::string(component_template),
      std::move(message) + " (while rendering " + std::string(template_name) + ")",
      markdown::make_lossy_diagnostic_source(source.path, source.text, "Markdown"),
      "Markdown component used here",
      {component.header.start, component.header.end - component.header.start},
      "correct this component call or its declared component contract",
      {}};
}

// An engine failure inside a component, shown in the component's template
// with the Markdown call it arose in.
TemplateError component_engine_failure(const TaskMarkdownInputs &inputs,
                                       const site::MarkdownSourceText &source,
                                       const PlannedComponent &component, vexa::Error error,
                                       std::string_view template_name) {
  // Static, so that the reference passed on below has an object to refer to when the inputs carry
  // no sources.
  static const TemplateSources no_sources;
  TemplateError converted = convert_template_error(
      "render", component_template,
      inputs.template_sources != nullptr ? *inputs.template_sources : no_sources, std::move(error),
      template_name, inputs.site_origin_configured);
  // The Markdown call can be added only when the conversion gave a detailed diagnostic; other
  // forms of the error are returned as they are. The span covers the whole component, while a
  // refusal points at its header alone.
  if (auto *detailed =
          std::get_if<std::unique_ptr<errors::TemplateDiagnostic>>(&converted.failure)) {
    (*detailed)->related.push_back(
        {markdown::make_lossy_diagnostic_source(source.path, source.text, "Markdown"),
         {component.start, component.end - component.start}});
  }
  return converted;
}

// Sorts a failure into three diagnostics: a Markdown error, a rule that refused the component, or
// an error inside the engine. The failure is taken by value so that its parts can be moved out.
TemplateError splice_error(const TaskMarkdownInputs &inputs, const site::MarkdownSourceText &source,
                           SpliceFailure failure, std::string_view template_name) {
  if (auto *error = std::get_if<MarkdownError>(&failure)) {
    return markdown::build_markdown_diagnostic(source.path, source.text, std::move(*error));
  }
  auto &component = std::get<ComponentFailure>(failure);
  if (auto *message = std::get_if<std::string>(&component.error)) {
    return component_refused(source, component.component, std::move(*message), template_name);
  }
  return component_engine_failure(inputs, source, component.component,
                                  std::move(std::get<vexa::Error>(component.error)), template_name);
}

} // namespace

// The notes are keyed by offset and one number can occur more than once, so neither the last entry
// nor the count will do. Numbers 1, 2, 1 give 2, where the last entry would give 1 and the count
// 3. A plan without notes gives 0.
std::uint64_t highest_note_number(const MarginFootnotePlan &plan) {
  std::uint64_t highest = 0;
  for (const auto &[offset, note] : plan.notes) {
    highest = std::max(highest, note.number);
  }
  return highest;
}

// The result borrows from `page`, which must outlive it. Markers and plan are filled in
// separately, so a found text can come without either.
PageMarkdownContent find_page_markdown_content(const site::ResolvedPage &page,
                                               std::string_view name) {
  PageMarkdownContent found;
  // This test comes first so that an ordinary string field of the page's content is not taken for
  // Markdown.
  if (!page.markdown_content_names.contains(std::string(name))) {
    return found;
  }
  const auto content = page.content.find(std::string(name));
  // The type must be known before the value is read as a string; a declared name with another type
  // of value is reported as not found.
  if (content == page.content.end() || content->second.type() != json::Type::string) {
    return found;
  }
  found.text = &content->second.as_string();
  if (const auto markers = page.renderer_markers.find(std::string(name));
      markers != page.renderer_markers.end()) {
    found.markers = markers->second;
  }
  if (const auto plan = page.component_plans.find(std::string(name));
      plan != page.component_plans.end()) {
    found.plan = plan->second.get();
  }
  return found;
}

std::expected<PreparedMarkdown, TemplateError>
prepare_task_markdown_inputs(const TaskMarkdownInputs &inputs, const vexa::Context &context,
                             std::string_view template_name) {
  // A task that cannot be tied to a page fails here, before any content is rendered.
  auto task = current_page(inputs, context);
  if (!task) {
    return std::unexpected(task_error(template_name, std::move(task).error()));
  }
  const auto &[locale, page] = *task;
  PreparedMarkdown prepared;
  // An empty result is a success: either the task has no page or its page has no block components.
  if (page == nullptr || page->component_plans.empty()) {
    return prepared;
  }
  // Owns the scopes that the passes below hold as raw pointers, so it must live until the loop
  // ends.
  const markdown::LocaleScopes scopes = markdown::LocaleScopes::of(inputs.scopes, locale);
  for (const auto &[name, plan] : page->component_plans) {
    const PageMarkdownContent content = find_page_markdown_content(*page, name);
    if (content.text == nullptr || content.plan == nullptr) {
      continue;
    }
    ComponentContent component{
        .text = *content.text,
        .settings = inputs.settings,
        .passes = {.asset_scope = scopes.assets.get(),
                   .page_scope = scopes.pages.get(),
                   .heading_fragments = std::nullopt,
                   .scroll_message = std::nullopt,
                   .markers = content.markers},
        .plan = content.plan,
        .engine = {.engine = inputs.engine, .callable = inputs.callable_components},
        .context = &context};
    // The heading fragments belong to the content the table of contents was made from; given to
    // another content, they would not fit its headings.
    if (page->toc && page->toc->content == name) {
      component.passes.heading_fragments = page->toc->fragments;
    }
    std::expected<std::string, SpliceFailure> html;
    // The note plan was made for one named content, so the page's other contents take the plain
    // path even when the page has margin footnotes.
    if (page->footnotes && page->footnotes->content == name) {
      const MarginFootnotePlan &notes = page->footnotes->plan;
      // Asks for texts up to the highest number, because the renderer looks up note n at index n -
      // 1; with a highest number of 3 it needs three texts, even if a note is referred to several
      // times. The localization catalogue is read only here, so it must be set for pages with
      // margin footnotes.
      auto messages = localization::format_message_with_number(
          *inputs.localization, locale, notes.marker_message, highest_note_number(notes));
      if (!messages) {
        return std::unexpected(task_error(template_name, std::move(messages).error()));
      }
      html = render_margin_components(component, notes, *messages);
    } else {
      html = render_plain_components(component);
    }
    // The recorded source is needed only to show an error, so it is looked up after a failure and
    // a missing one does not disturb a content that renders.
    if (!html) {
      const auto source = page->markdown_sources.find(name);
      if (source == page->markdown_sources.end()) {
        return std::unexpected(
            task_error(template_name, "Markdown content " + name + " has no recorded source"));
      }
      return std::unexpected(
          splice_error(inputs, source->second, std::move(html).error(), template_name));
    }
    prepared.emplace(name, std::move(*html));
  }
  return prepared;
}

} // namespace zarvo::templates
