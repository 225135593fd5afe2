/*
 * Sorts an engine error by whether it can be placed in a known template source. A missing parent
 * is located by scanning the child's text for its extends tag, while other errors bring their own
 * span in a report. What cannot be placed keeps the engine error inside a Render or Load failure.
 */
#include "src/template/convert_error.h"

#include "lib/quoted_form/quoted_form.h"
#include "lib/utf8/white_space.h"
#include "src/template/source_syntax/scanner.h"

namespace zarvo::templates {
namespace {

using errors::TemplateError;
using utf8::trim_start_white_space;

// The source of the template `name` names, when it is one of the site's.
const diagnostics::DiagnosticSource *known_source(const TemplateSources &sources,
                                                  std::string_view name) {
  // The table is keyed by the spelling of a parsed path, so the lookup uses that and not the raw
  // name. A name that does not parse cannot be a key.
  const std::optional<files::LogicalPath> path = files::parse_logical_path(name);
  if (!path) {
    return nullptr;
  }
  const auto found = sources.find(path->spelling());
  // The pointer leads into `sources` and is good only while that map keeps the entry.
  return found == sources.end() ? nullptr : &found->second;
}

// Where the child's extends tag names `parent`: the name between its
// quotes; else the last extends tag from its keyword on; else nothing.
diagnostics::Span parent_span(std::string_view text, std::string_view parent) {
  std::optional<diagnostics::Span> last;
  for (std::size_t open = text.find("{%"); open != std::string_view::npos;
       open = text.find("{%", open + 2)) {
    const std::string_view rest = skip_whitespace_control(text.substr(open + 2));
    // "extends" is 7 bytes long. The size test guards the read of rest[7], and the white space
    // test keeps a longer word such as `extendsx` from matching.
    if (!rest.starts_with("extends") || rest.size() == 7 ||
        !utf8::is_white_space(static_cast<unsigned char>(rest[7]))) {
      continue;
    }
    // `rest` views the bytes of `text`, so the distance between the two pointers is an offset in
    // `text`.
    const std::size_t keyword = static_cast<std::size_t>(rest.data() - text.data());
    const std::size_t close = text.find("%}", keyword);
    // A tag that is never closed runs to the end of the text.
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    last = diagnostics::Span{keyword, end - keyword};
    const std::string_view argument =
        trim_start_white_space(text.substr(keyword + 7, end - keyword - 7));
    if (argument.empty() || (argument.front() != '"' && argument.front() != '\'')) {
      continue;
    }
    // Starts at 1 to pass the opening quote; the name must close with the same kind of quote.
    const std::size_t quote = argument.find(argument.front(), 1);
    if (quote != std::string_view::npos && argument.substr(1, quote - 1) == parent) {
      // The added 1 steps over the quote. In "{#x#}\n{%- extends \"base.html\" %}" the quote is at
      // 18, so the span is offset 19, length 9.
      return {static_cast<std::size_t>(argument.data() - text.data()) + 1, parent.size()};
    }
  }
  return last.value_or(diagnostics::Span{0, 0});
}

// Whether the report points at a canonical URL that is absent because no
// origin is configured.
bool names_missing_url(std::string_view text, diagnostics::Span span) {
  // Subtracting, after the offset is known to be in range, avoids an overflow in offset + length.
  if (span.offset > text.size() || span.length > text.size() - span.offset) {
    return false;
  }
  const std::string_view at = text.substr(span.offset, span.length);
  // A bare `url` counts only straight after "site.", so `page.url` gets no hint. In "{{ site.url
  // }}" the span starts at 8 and bytes 3 to 7 are "site.".
  return at == "absolute_url" ||
         (at == "url" && span.offset >= 5 && text.substr(span.offset - 5, 5) == "site.");
}

std::string rendering_of(std::optional<std::string_view> task_label) {
  return task_label ? " (while rendering " + std::string(*task_label) + ")" : std::string();
}

// The report an error carries: a syntax or rendering error's own, or the
// first of those that finalisation joined into one message.
const vexa::ReportError *report_of(const vexa::Error &error) {
  if (const auto *joined = std::get_if<vexa::errors::Msg>(&error.kind)) {
    return joined->reports.empty() ? nullptr : &joined->reports.front();
  }
  return error.report();
}

} // namespace

TemplateError convert_template_error(std::string_view stage, std::string_view template_text,
                                     const TemplateSources &sources, vexa::Error error,
                                     std::optional<std::string_view> task_label,
                                     bool site_origin_configured) {
  if (const auto *missing = std::get_if<vexa::errors::MissingParent>(&error.kind)) {
    // If the child is unknown, the report branch is not tried; control goes on to the wrapping at
    // the end.
    if (const diagnostics::DiagnosticSource *source = known_source(sources, missing->current)) {
      return errors::TemplateDiagnostic{"template inheritance",
                                        rendering_of(task_label),
                                        missing->current,
                                        "parent template " + quoted_form::text(missing->parent) +
                                            " was not found",
                                        *source,
                                        "referenced parent template here",
                                        parent_span(source->text, missing->parent),
                                        std::nullopt,
                                        {}};
    }
  } else if (const vexa::ReportError *report = report_of(error)) {
    if (const diagnostics::DiagnosticSource *source = known_source(sources, report->filename)) {
      // An end before the start gives an empty span instead of an unsigned wrap.
      const diagnostics::Span span{report->span.start, report->span.end >= report->span.start
                                                           ? report->span.end - report->span.start
                                                           : 0};
      // The hint replaces the message and the label, but the span stays the engine's.
      const bool no_origin = !site_origin_configured && names_missing_url(source->text, span);
      return errors::TemplateDiagnostic{
          std::string(stage),
          rendering_of(task_label),
          report->filename,
          no_origin ? "canonical URLs require site.origin; configure an HTTP(S) origin in [site]"
                    : report->message,
          *source,
          no_origin ? "site.origin is not configured" : "error here",
          span,
          std::nullopt,
          {}};
    }
  }
  if (stage == "render") {
    // This form has no brackets, unlike rendering_of: label "task" gives " while rendering task".
    std::string rendering = task_label ? " while rendering " + std::string(*task_label) : "";
    // `missing` and `report` point into `error`, so it may be moved only here and below, after
    // their last use.
    return TemplateError::Render{std::string(template_text), std::move(rendering),
                                 errors::EngineError(std::move(error))};
  }
  // For the other stages `template_text` is taken as a path, and the task label is dropped.
  return TemplateError::Load{std::filesystem::path(template_text),
                             errors::EngineError(std::move(error))};
}

} // namespace zarvo::templates
