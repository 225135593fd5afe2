// The recursive-descent parser from tokens to the formula tree: math lists,
// commands, environments and rows, text mode.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "lib/texmath/detail/accents.h"
#include "lib/texmath/detail/alphabets.h"
#include "lib/texmath/detail/commands.h"
#include "lib/texmath/detail/lexer.h"
#include "lib/texmath/texmath.h"

// Evaluates an expected value into `name`, returning its error from the
// enclosing function when there is one.
#define TEXMATH_TRY(name, expr)                                                                    \
  auto name = (expr);                                                                              \
  if (!name)                                                                                       \
  return std::unexpected(std::move(name).error())

namespace texmath::detail {

template <class T> using Result = std::expected<T, ParseError>;

/// A failure at a byte of the source.
inline std::unexpected<ParseError> fail(std::size_t offset, std::string reason) {
  return std::unexpected(ParseError{offset, std::move(reason)});
}

/// Keeps the parser's nesting depth raised while it lives.
class DepthGuard {
public:
  explicit DepthGuard(std::size_t &depth) : depth_(&depth) { ++*depth_; }
  DepthGuard(DepthGuard &&other) noexcept : depth_(other.depth_) { other.depth_ = nullptr; }
  DepthGuard(const DepthGuard &) = delete;
  DepthGuard &operator=(const DepthGuard &) = delete;
  DepthGuard &operator=(DepthGuard &&) = delete;
  ~DepthGuard() {
    if (depth_)
      --*depth_;
  }

private:
  std::size_t *depth_;
};

class Parser {
public:
  /// `tokens` ends with an end token and outlives the parser.
  Parser(std::span<const Token> tokens, std::size_t max_depth)
      : tokens_(tokens), max_depth_(max_depth) {}

  /// The whole formula: rows separated by \\ become one centred table.
  Result<Nodes> parse_formula();

private:
  // Token access; peek and take skip white space, which math mode ignores.
  const Token &peek();
  const Token &take();
  const Token &peek_raw() const { return tokens_[pos_]; }
  const Command *peek_command();
  bool peek_is(CommandKind kind);
  bool peek_is_char(char32_t c);

  /// Enters one more level of nesting, or fails past the limit.
  Result<DepthGuard> enter(std::size_t offset);
  /// The error for a token that cannot stand where it was found.
  std::unexpected<ParseError> unexpected_token(const Token &t) const;

  // Math lists.
  Result<Nodes> parse_list(Font font, bool bracket_ends = false);
  Result<void> parse_item(Nodes &out, Font font);
  Result<Node> parse_atom(Font font);
  Result<Node> parse_scripts(Node base, Font font);
  Result<Nodes> parse_argument(Font font, const Token &owner);
  Result<Nodes> parse_group(Font font);
  /// Takes the } that closes the group opened by `open`.
  Result<void> close_group(const Token &open);
  Result<Nodes> parse_optional_argument(Font font);
  Node parse_number(Font font);

  // Commands and the constructions they make.
  Result<Node> parse_command(const Token &t, Font font);
  Result<Node> run_command(const Command &command, const Token &t, Font font);
  Result<Node> parse_fraction(const Command &command, const Token &t, Font font);
  Result<Node> parse_operator_name(const Token &t);
  Result<Node> parse_left(const Token &t, Font font);
  Result<std::string_view> parse_delimiter(const Token &owner);
  Result<Node> parse_big(const Command &command, const Token &t);
  Result<Node> parse_negation(const Token &t, Font font);
  Result<Node> parse_attach(const Command &command, const Token &t, Font font);
  Result<Node> parse_accent(const Accent &accent, const Token &t, Font font);
  Result<Node> parse_space(const Command &command, const Token &t);

  // Environments, \substack and rows.
  Result<Node> parse_environment(const Token &t, Font font);
  Result<std::string> parse_environment_name(const Token &owner);
  Result<void> parse_column_layout(Table &table);
  Result<Node> parse_substack(const Token &t, Font font);
  Result<Table> parse_rows(Font font, bool in_environment);
  Result<void> skip_row_spacing();

  // Text mode.
  Result<Nodes> parse_text(const Token &t, TextStyle style);
  Result<std::string> read_dimension(const Token &owner, bool braced);

  std::span<const Token> tokens_;
  std::size_t pos_ = 0;
  std::size_t depth_ = 0;
  std::size_t max_depth_;
};

/// A node holding a sequence: the node itself when there is exactly one.
Node as_node(Nodes nodes);

} // namespace texmath::detail
