/*
 * Test helpers that build an engine from in-memory sources, render templates and evaluate single
 * expressions. Setup failures abort the program, while a failed render comes back as text that a
 * test can compare. `expect_renders` ties the parts together: `context_of` evaluates a map
 * expression into a context, and `render_source` renders with it.
 */
#include "vexa/include/testing/render_fixture.h"

#include "vexa/include/registry/finalize.h"
#include "vexa/include/vexa/create_engine.h"
#include "vexa/include/vm/render.h"
#include "vexa/src/vm/interpreter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace vexa::testing {
namespace {

[[noreturn]] void abort_with(const Error &error) {
  std::cerr << error.display() << "\n";
  std::abort();
}

} // namespace

// Finalises once, after all sources are added, since that step links templates to their bases and
// fills the block lineage.
Vexa make_engine(const Sources &sources) {
  Vexa registry = create_engine();
  for (const auto &[name, source] : sources) {
    auto compiled = compile_template(name, source, std::nullopt, registry.delimiters);
    if (!compiled)
      abort_with(compiled.error());
    add_template(registry, std::move(*compiled));
  }
  if (auto finalized = finalize_templates(registry); !finalized)
    abort_with(finalized.error());
  return registry;
}

// Keeps only the message of a report, so expected texts need no position or source rows.
std::string error_text(const Error &error) {
  if (const ReportError *report = error.report())
    return "error: " + report->message;
  return "error: " + error.display();
}

std::string render(const Vexa &registry, std::string_view name, const Context &context) {
  auto rendered = render_template(registry, name, context);
  return rendered ? *rendered : error_text(rendered.error());
}

std::string render_source(std::string_view source, const Context &context, std::string_view name) {
  const Vexa registry = make_engine({{std::string(name), std::string(source)}});
  return render(registry, name, context);
}

// Lets the engine evaluate the expression: `1 + 2` becomes `{% set_global result = 1 + 2 %}`, the
// chunk is run directly, and `result` is read from the state's variables instead of from any
// output.
Value value_of(std::string_view expression) {
  const std::string name = "value.txt";
  const Vexa registry =
      make_engine({{name, "{% set_global result = " + std::string(expression) + " %}"}});
  const Template &tpl = registry.templates.at(name);
  const Context context;
  VmState state = make_vm_state(registry, tpl.chunk, context, false);
  if (auto ran =
          run_vm(RenderRun{&registry, &tpl, 0, AutoescapeMode::Off}, state, state.format_buffer);
      !ran)
    abort_with(ran.error());
  return state.variables.at("result");
}

// Builds a fresh engine for each case, so cases can't affect one another.
void expect_renders(std::initializer_list<RenderCase> cases) {
  for (const RenderCase &c : cases)
    EXPECT_EQ(render_source(c.source, context_of(c.context), c.name), c.expected)
        << c.name << ": " << c.source;
}

Context context_of(std::string_view map_expression) {
  return context_from_value(value_of(map_expression));
}

// The state keeps the address of the `context_` member, so this object must stay where it was
// built while the state is in use.
CallerState::CallerState(Context context)
    : context_(std::move(context)), state_(std::make_unique<VmState>()) {
  state_->context = &context_;
}

// Defined where `VmState` is a complete type, which `std::unique_ptr` needs to delete it.
CallerState::~CallerState() = default;

} // namespace vexa::testing
