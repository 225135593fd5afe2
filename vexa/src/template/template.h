// A compiled template and `compile_template`, the one entry from text to it.
#pragma once

#include "vexa/include/errors/error.h"
#include "vexa/src/parsing/compiler.h"
#include "vexa/src/parsing/component_definition.h"
#include "vexa/src/parsing/instructions.h"
#include "vexa/src/parsing/lexer.h"

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vexa {

/// The bodies a block renders through: entry 0 renders for the block, entry
/// i + 1 is what `super()` inside entry i renders. Each chunk names the
/// template whose source it points into.
using BlockLineage = std::vector<std::shared_ptr<const Chunk>>;

/// A component as its template stores it: the definition as parsed (body
/// nodes included) and the finished chunk of its body.
struct TemplateComponent {
  ComponentDefinition definition;
  Chunk chunk;
};

/// One compiled template. `extends_chain` and `block_lineage` are filled, and
/// `size_hint` and `autoescape` may be replaced, by finalisation; after that
/// the template never changes.
struct Template {
  std::string name;
  std::string source;
  Chunk chunk;                            // the top-level code, finished
  std::vector<std::string> extends_chain; // root base first, parent last
  std::optional<std::string> path;
  std::optional<std::string> parent;                          // the name written in `extends`
  std::map<std::string, std::shared_ptr<const Chunk>> blocks; // every block, finished
  std::map<std::string, Span> top_level_blocks;
  std::map<std::string, TemplateComponent> components;
  UseTable component_uses; // by the template and its component bodies
  UseTable filter_uses;
  UseTable test_uses;
  UseTable function_uses;
  UseTable include_uses;
  std::map<std::string, BlockLineage> block_lineage;
  std::set<std::string> read_variables; // top-level and block code only
  std::uint64_t size_hint = 0;
  bool autoescape = true;
};

/// Lexes, parses and compiles one template. The only error is the first
/// SyntaxError, whose report names the template and shows its source.
std::expected<Template, Error> compile_template(std::string_view name, std::string_view source,
                                                std::optional<std::string> path,
                                                const Delimiters &delimiters);

} // namespace vexa
