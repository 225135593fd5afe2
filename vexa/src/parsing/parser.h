// The template parser: one source to its syntax tree, or the first error.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/src/parsing/ast.h"
#include "vexa/src/parsing/component_definition.h"
#include "vexa/src/parsing/lexer.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

/// What a template's text declares: its top-level nodes, its component
/// definitions in source order, and the template it extends.
struct ParsedTemplate {
  parsing::Body nodes;
  std::vector<ComponentDefinition> components;
  std::optional<std::string> parent;
};

/// Parses a whole template. Errors are SyntaxErrors whose report has an empty
/// file name and source (the template compiler fills them in); notes already
/// carry `name` and `source`.
std::expected<ParsedTemplate, Error> parse_template(std::string_view name, std::string_view source,
                                                    const Delimiters &delimiters);

/// True for the sixteen names that cannot be assigned or used as loop variables:
/// or, is, in, and, not, true, True, false, False, loop, self, none, None,
/// null, break, continue.
bool is_reserved_keyword(std::string_view name);

} // namespace vexa
