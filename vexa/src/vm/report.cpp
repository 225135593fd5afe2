/*
 * Builds rendering errors and extends them with call notes as they travel outwards. Both error
 * functions resolve a chunk name to its template text through the run, and copy name and source
 * into the report.
 */
#include "vexa/src/vm/report.h"

#include "vexa/include/registry/lookup.h"

namespace vexa {

Error rendering_error(const RenderRun &run, std::string_view chunk_name, std::string message,
                      const Span &span) {
  const TemplateText text = template_source(*run.registry, *run.tpl, chunk_name);
  return Error{errors::RenderingError{Boxed<ReportError>(make_report(
                   std::move(message), std::string(text.name), std::string(text.source), span))},
               nullptr};
}

Span range_span(const Chunk &chunk, std::uint32_t first, std::uint32_t last,
                std::uint32_t fallback) {
  // The fallback is tried only when this range yields no span, as a range of one instruction.
  if (auto span = find_instruction_spans(chunk.instructions, first, last))
    return *span;
  if (auto span = find_instruction_spans(chunk.instructions, fallback, fallback))
    return *span;
  return Span{};
}

Error add_called_from(const RenderRun &run, std::string_view chunk_name,
                      const std::optional<Span> &span, Error error) {
  // `report` points into `error`, so the note pushed below leaves with the returned value. Without
  // a span the error passes unchanged.
  ReportError *report = error.report();
  if (report == nullptr || !error.is<errors::RenderingError>() || !span)
    return error;
  const TemplateText text = template_source(*run.registry, *run.tpl, chunk_name);
  report->notes.push_back(
      Note{"called from", *span, std::string(text.source), std::string(text.name)});
  return error;
}

} // namespace vexa
