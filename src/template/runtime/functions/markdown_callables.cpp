/*
 * Renders Markdown to HTML for templates, either a content the current page declares, by name, or
 * any string piped through the filter. The function returns HTML prepared earlier when there is
 * some and otherwise renders on the spot with the page's heading fragments, markers and footnote
 * plan. Contents that have a table of contents, footnotes or component plans attached are
 * source-aware: their renders are counted in shared tracking entries, and the filter refuses their
 * text because it renders without those plans.
 */
#include "src/template/runtime/functions/markdown_callables.h"

#include "lib/commonmark/html.h"
#include "lib/quoted_form/quoted_form.h"
#include "src/localization/message_lookup.h"
#include "src/markdown/margin_footnotes/render.h"
#include "src/template/markdown/task_inputs.h"
#include "src/template/runtime/detail/try.h"
#include "src/template/runtime/functions/call_failure.h"
#include "src/template/runtime/functions/conventions.h"
#include "vexa/include/value/arguments.h"

#include <algorithm>

namespace zarvo::templates {
namespace {

using markdown::LocaleScopes;

// The task's authored page; `none_message` when the task has none.
std::expected<const site::ResolvedPage *, vexa::Error>
current_page(const TemplateFunctionContext &context, const bcp47::Locale &locale,
             const vexa::VmState &state) {
  ZARVO_TRY(id, runtime_page_id(state));
  // A task without a page gives a null page, not an error, because the filter works there too;
  // markdown_function turns the null into its own error.
  if (!*id) {
    return nullptr;
  }
  // A missing catalog and a page the catalog does not know end in the same error below.
  const site::ResolvedPage *page =
      context.inputs->model->pages.catalog
          ? site::lookup_page(*context.inputs->model->pages.catalog, locale, (*id)->spelling())
          : nullptr;
  if (page == nullptr) {
    return fail("Zarvo render context has no current authored page");
  }
  return page;
}

// The localized aria-label of table scroll regions, when one is configured.
std::expected<std::optional<std::string>, vexa::Error>
format_table_scroll_message(const TemplateFunctionContext &context, const bcp47::Locale &locale) {
  // No configured message means no label, which callers must keep apart from a message that fails
  // to format.
  const std::optional<std::string> &id = context.inputs->table_scroll_message;
  if (!id) {
    return std::nullopt;
  }
  auto message = localization::format_localized_message(*context.inputs->model->localization,
                                                        locale, *id, std::nullopt, {});
  if (!message) {
    return fail(std::move(message).error());
  }
  return std::move(*message);
}

// Raises the count of every tracked entry named `content`.
std::expected<void, vexa::Error> record_markdown_render(const TemplateFunctionContext &context,
                                                        std::string_view content) {
  // When the lock cannot be had the call fails, so a render never goes uncounted unnoticed.
  auto tracking = context.tracking->entries.lock();
  if (!tracking) {
    return fail(std::string(tracking_unavailable));
  }
  // The loop goes on after a match, since several entries may carry the same name; no match at all
  // is not an error.
  for (MarkdownRenderEntry &entry : **tracking) {
    if (entry.content == content) {
      ++entry.render_count;
    }
  }
  return {};
}

// An empty optional means that nothing was prepared under this name and the caller has to render;
// an error means the store could not be read. The HTML is returned as a copy, so it does not
// depend on the lock.
std::expected<std::optional<std::string>, vexa::Error>
prepared_html(const TemplateFunctionContext &context, std::string_view content) {
  auto prepared = context.preparation->prepared.lock();
  if (!prepared) {
    return fail(std::string(preparation_unavailable));
  }
  const auto found = (*prepared)->find(content);
  return found == (*prepared)->end() ? std::nullopt : std::optional(found->second);
}

// The HTML is marked safe so that autoescaping leaves its tags alone.
FunctionResult html_or_error(std::expected<std::string, markdown::MarkdownError> html) {
  if (!html) {
    return fail(markdown::error_text(html.error()));
  }
  return vexa::make_safe_string_value(*html);
}

// Runs the passes over the text first and writes HTML only from their finished events, so a
// failing pass yields no partial output.
std::expected<std::string, markdown::MarkdownError>
render_markdown_html(std::string_view text, const MarkdownRenderInputs &settings,
                     const markdown::PassInputs &passes) {
  auto events = markdown::run_markdown_passes(text, settings, passes);
  if (!events) {
    return std::unexpected(std::move(events).error());
  }
  std::string html;
  commonmark::write_html(html, *events);
  return html;
}

// Renders a declared content now, with the page's plan for its margin
// footnotes when it carries them.
FunctionResult render_content(const MarkdownCallableData &data, const site::ResolvedPage &page,
                              const bcp47::Locale &locale, std::string_view name,
                              const PageMarkdownContent &content, const std::string *label) {
  // `passes` takes plain pointers from `scopes`, so `scopes` has to live until the render is done.
  const LocaleScopes scopes = LocaleScopes::of(data.context.inputs->scopes.get(), locale);
  markdown::PassInputs passes{.asset_scope = scopes.assets.get(),
                              .page_scope = scopes.pages.get(),
                              .heading_fragments = std::nullopt,
                              .scroll_message = std::nullopt,
                              .markers = content.markers};
  // The fragments belong to the one content the table of contents was made from; any other content
  // of the page renders without them.
  if (page.toc && page.toc->content == name) {
    passes.heading_fragments = page.toc->fragments;
  }
  if (label != nullptr) {
    passes.scroll_message = *label;
  }
  if (!page.footnotes || page.footnotes->content != name) {
    return html_or_error(render_markdown_html(*content.text, data.markdown, passes));
  }
  const markdown::MarginFootnotePlan &plan = page.footnotes->plan;
  // Formatted up front, with the plan's highest note number, so a message that fails ends the call
  // before any HTML is rendered.
  auto messages =
      localization::format_message_with_number(*data.context.inputs->model->localization, locale,
                                               plan.marker_message, highest_note_number(plan));
  if (!messages) {
    return fail(std::move(messages).error());
  }
  return html_or_error(markdown::render_margin_footnote_blocks(*content.text, data.markdown, passes,
                                                               plan, *messages));
}

// One of the three links is enough. This goes by name; the filter has no name and uses the
// comparison by text below.
bool is_source_aware(const site::ResolvedPage &page, std::string_view name) {
  return (page.toc && page.toc->content == name) ||
         (page.footnotes && page.footnotes->content == name) ||
         page.component_plans.contains(std::string(name));
}

// Whether `text` is the text of one of the page's source-aware contents.
bool is_source_aware_text(const site::ResolvedPage &page, std::string_view text) {
  // A name the page does not declare has a null text and matches nothing. Equal text is enough for
  // a match, even if the string came from somewhere else.
  const auto same = [&](std::string_view name) {
    const PageMarkdownContent content = find_page_markdown_content(page, name);
    return content.text != nullptr && *content.text == text;
  };
  if ((page.toc && same(page.toc->content)) || (page.footnotes && same(page.footnotes->content))) {
    return true;
  }
  return std::ranges::any_of(page.component_plans,
                             [&](const auto &entry) { return same(entry.first); });
}

} // namespace

// Needs a current page and a name declared on it, and checks both before looking for prepared
// HTML, so a wrong name fails in either case.
FunctionResult markdown_function(const MarkdownCallableData &data, vexa::Kwargs kwargs,
                                 const vexa::VmState &state) {
  const TemplateFunctionContext &context = data.context;
  ZARVO_CHECK(check_template_kwargs("markdown", kwargs, {"content"}));
  ZARVO_TRY(name, required_string_kwarg(kwargs, "content"));
  ZARVO_TRY(locale, current_render_locale(state));
  ZARVO_TRY(page, current_page(context, *locale, state));
  if (*page == nullptr) {
    return fail("this operation requires an authored page render");
  }
  const PageMarkdownContent content = find_page_markdown_content(**page, *name);
  if (content.text == nullptr) {
    return fail("Markdown content " + quoted_form::text(*name) +
                " is not declared on the current page; use a declared unsegmented .md content "
                "name");
  }
  const bool source_aware = is_source_aware(**page, *name);
  ZARVO_TRY(prepared, prepared_html(context, *name));
  // Prepared HTML is returned without formatting the scroll label or rendering again, but a
  // source-aware content is still counted.
  if (*prepared) {
    if (source_aware) {
      ZARVO_CHECK(record_markdown_render(context, *name));
    }
    return vexa::make_safe_string_value(**prepared);
  }
  // Formatted before the count is raised, so a failing label message leaves the count as it was.
  ZARVO_TRY(label, format_table_scroll_message(context, *locale));
  if (source_aware) {
    ZARVO_CHECK(record_markdown_render(context, *name));
  }
  // The label is passed as a pointer into the local `label`, null when none is configured; it is
  // valid for this call only.
  return render_content(data, **page, *locale, *name, content,
                        label->has_value() ? &**label : nullptr);
}

FunctionResult markdown_filter(const MarkdownCallableData &data, const vexa::Value &input,
                               vexa::Kwargs kwargs, const vexa::VmState &state) {
  const TemplateFunctionContext &context = data.context;
  ZARVO_TRY(text, vexa::expect_str(input));
  ZARVO_CHECK(check_template_kwargs("markdown", kwargs, {}));
  ZARVO_TRY(locale, current_render_locale(state));
  ZARVO_TRY(page, current_page(context, *locale, state));
  // Without a page there is no plan to miss, so any string may be rendered.
  if (*page != nullptr && is_source_aware_text(**page, *text)) {
    return fail("this page's selected source-aware Markdown content must use "
                "markdown(content=\"\u2026\") so Zarvo can apply its checked rendering plan");
  }
  const LocaleScopes scopes = LocaleScopes::of(context.inputs->scopes.get(), *locale);
  ZARVO_TRY(label, format_table_scroll_message(context, *locale));
  // Fragments and markers stay empty because the string belongs to no declared content; links and
  // assets still resolve through the locale's scopes.
  markdown::PassInputs passes{.asset_scope = scopes.assets.get(),
                              .page_scope = scopes.pages.get(),
                              .heading_fragments = std::nullopt,
                              .scroll_message = std::nullopt,
                              .markers = {}};
  if (*label) {
    passes.scroll_message = **label;
  }
  return html_or_error(render_markdown_html(*text, data.markdown, passes));
}

} // namespace zarvo::templates
