/*
 * Turns template text into a `Template`: parse, compile the top-level nodes, finish the chunks,
 * then compile the component bodies. The main compiler's results are moved into the template
 * first; each component body then gets its own compiler, whose name uses are merged into the same
 * tables. A parse failure ends the work early with a completed report.
 */
#include "vexa/src/template/template.h"

#include "vexa/src/parsing/finish_chunk.h"
#include "vexa/src/parsing/parser.h"

namespace vexa {
namespace {

// Appends the spans, so a name used both in the template and in a component keeps the places of
// both.
void merge_uses(UseTable &into, UseTable &&from) {
  for (auto &[name, spans] : from) {
    std::vector<Span> &existing = into[name];
    existing.insert(existing.end(), spans.begin(), spans.end());
  }
}

// Of the side results only the use tables reach `tpl`. Variables read in the body are left out,
// which keeps `read_variables` to top-level and block code.
Chunk compile_component_body(const std::string &template_name,
                             const ComponentDefinition &definition, Template &tpl) {
  Compiler compiler(template_name);
  for (const parsing::Node &node : definition.body)
    compiler.compile_statement(node);
  CompileResult result = std::move(compiler).take();
  finish_chunk(result.chunk);
  merge_uses(tpl.filter_uses, std::move(result.filter_uses));
  merge_uses(tpl.test_uses, std::move(result.test_uses));
  merge_uses(tpl.function_uses, std::move(result.function_uses));
  merge_uses(tpl.include_uses, std::move(result.include_uses));
  merge_uses(tpl.component_uses, std::move(result.component_uses));
  // The move is written out because a member of a local object would otherwise be copied on
  // return.
  return std::move(result.chunk);
}

} // namespace

std::expected<Template, Error> compile_template(std::string_view name, std::string_view source,
                                                std::optional<std::string> path,
                                                const Delimiters &delimiters) {
  auto parsed = parse_template(name, source, delimiters);
  if (!parsed) {
    Error error = std::move(parsed).error();
    // Adds the file name and source text that the displayed report shows; an error without a
    // report passes through unchanged.
    if (ReportError *report = error.report()) {
      report->filename = std::string(name);
      report->source = std::string(source);
    }
    return std::unexpected(std::move(error));
  }

  Template tpl;
  tpl.name = std::string(name);
  tpl.source = std::string(source);
  tpl.path = std::move(path);
  tpl.parent = std::move(parsed->parent);

  Compiler compiler(tpl.name);
  for (const parsing::Node &node : parsed->nodes)
    compiler.compile_statement(node);
  CompileResult result = std::move(compiler).take();
  finish_chunk(result.chunk);
  tpl.chunk = std::move(result.chunk);
  for (auto &[block, chunk] : result.blocks) {
    // Has to happen before the chunk is shared, because the stored pointer gives const access
    // only.
    finish_chunk(chunk);
    tpl.blocks.emplace(block, std::make_shared<const Chunk>(std::move(chunk)));
  }
  tpl.top_level_blocks = std::move(result.top_level_blocks);
  tpl.component_uses = std::move(result.component_uses);
  tpl.filter_uses = std::move(result.filter_uses);
  tpl.test_uses = std::move(result.test_uses);
  tpl.function_uses = std::move(result.function_uses);
  tpl.include_uses = std::move(result.include_uses);
  tpl.read_variables = std::move(result.read_variables);

  // Must follow the use table assignments above, which would otherwise overwrite what the
  // components merged.
  for (ComponentDefinition &definition : parsed->components) {
    Chunk chunk = compile_component_body(tpl.name, definition, tpl);
    // Copied out first, because the call below moves `definition` away while also needing the key.
    std::string component = definition.name;
    tpl.components.emplace(std::move(component),
                           TemplateComponent{std::move(definition), std::move(chunk)});
  }
  tpl.size_hint = source.size();
  tpl.autoescape = true;
  return tpl;
}

} // namespace vexa
