// Helpers for the tests of the engine and of the program's callables:
// registries built from sources, renders reduced to one comparable text,
// values written as Vexa literals, and the state a callable is handed.
#pragma once

#include "vexa/include/registry/registry.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexa::testing {

using Sources = std::vector<std::pair<std::string, std::string>>;

/// A registry with the built-ins and these templates, finalised. A template
/// that does not compile or a failed finalisation aborts the test program
/// with the error on stderr.
Vexa make_engine(const Sources &sources);

/// The rendered text, or "error: " and the error's message (a rendering
/// error's message without its source excerpt).
std::string render(const Vexa &registry, std::string_view name, const Context &context = {});

/// `render` of one template `name` holding `source`.
std::string render_source(std::string_view source, const Context &context = {},
                          std::string_view name = "t.txt");

/// The value of a Vexa expression (literals, operators, filters...).
Value value_of(std::string_view expression);

/// The context a map literal names: context_of(R"({"name": "<b>"})").
Context context_of(std::string_view map_expression);

/// "error: " + the message, as `render` reports errors.
std::string error_text(const Error &error);

/// One row of a case table: a template, its context as a map literal, and
/// the expected `render_source` text. The name picks autoescape (".html").
struct RenderCase {
  const char *source;
  const char *context;
  const char *expected;
  const char *name = "t.txt";
};

/// Checks every row, naming the failing ones.
void expect_renders(std::initializer_list<RenderCase> cases);

/// The render state of a caller that no run uses, whose context holds
/// `context`: what a program's callable is handed when a test calls it
/// directly.
class CallerState {
public:
  explicit CallerState(Context context);
  CallerState(const CallerState &) = delete;
  CallerState &operator=(const CallerState &) = delete;
  ~CallerState();

  const VmState &state() const { return *state_; }

private:
  Context context_;
  std::unique_ptr<VmState> state_;
};

} // namespace vexa::testing
