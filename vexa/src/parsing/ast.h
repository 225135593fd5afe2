// The syntax tree: statement nodes and expressions, alive only between the
// parser and the compiler (component definitions keep their bodies).
#pragma once

#include "vexa/include/errors/span.h"
#include "vexa/include/value/map_key.h"
#include "vexa/include/value/value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vexa::parsing {

struct Node;
struct Expression;
using ExpressionPtr = std::unique_ptr<Expression>;
using Body = std::vector<Node>;

enum class UnaryOperator : std::uint8_t { Not, Minus };

/// In this order: the operator's number indexes the compiler's table.
enum class BinaryOperator : std::uint8_t {
  Mul,
  Div,
  Mod,
  Add,
  Sub,
  FloorDiv,
  Pow,
  Lt,
  Gt,
  Lte,
  Gte,
  Eq,
  NotEq,
  And,
  Or,
  StrConcat,
  In,
};

/// "not" or "-".
std::string_view display(UnaryOperator op);

/// One keyword argument; lists of them are kept sorted by name bytes.
struct KeywordArgument {
  std::string name;
  ExpressionPtr value;
};
using KeywordArguments = std::vector<KeywordArgument>;

/// An array element: a plain item, or a spread (`...expression`).
struct ArrayItem {
  ExpressionPtr value;
  bool spread = false;
};

/// A map literal entry (key and value) or a spread (no key).
struct MapItem {
  std::optional<MapKey> key;
  ExpressionPtr value;
};

struct Const {
  Value value;
};
struct Array {
  std::vector<ArrayItem> items;
};
struct MapLiteral {
  std::vector<MapItem> items;
};
struct Var {
  std::string name;
};
struct GetAttr {
  ExpressionPtr object;
  std::string attribute;
  bool optional = false;
};
struct GetItem {
  ExpressionPtr object;
  ExpressionPtr index;
  bool optional = false;
};
struct Slice {
  ExpressionPtr object;
  ExpressionPtr start; // each bound may be null
  ExpressionPtr end;
  ExpressionPtr step;
  bool optional = false;
};
struct FilterCall {
  ExpressionPtr input;
  std::string name;
  KeywordArguments kwargs;
};
struct TestCall {
  ExpressionPtr input;
  std::string name;
  KeywordArguments kwargs;
};
struct Ternary {
  ExpressionPtr condition;
  ExpressionPtr if_true;
  ExpressionPtr if_false;
};
struct ListComprehension {
  ExpressionPtr element;
  std::optional<std::string> key;
  std::string value;
  ExpressionPtr iterable;
  ExpressionPtr condition; // may be null
};
struct ComponentCall {
  // Defined where Node is complete: the body is a list of nodes.
  ComponentCall();
  ComponentCall(ComponentCall &&) noexcept;
  ComponentCall &operator=(ComponentCall &&) noexcept;
  ~ComponentCall();

  std::string name;
  std::vector<MapItem> arguments;
  Body body;
  bool self_closing = false;
};
struct FunctionCall {
  std::string name;
  KeywordArguments kwargs;
};
struct UnaryOperation {
  UnaryOperator op;
  ExpressionPtr operand;
};
struct BinaryOperation {
  BinaryOperator op;
  ExpressionPtr left;
  ExpressionPtr right;
};

using ExpressionData = std::variant<Const, Array, MapLiteral, Var, GetAttr, GetItem, Slice,
                                    FilterCall, TestCall, Ternary, ListComprehension, ComponentCall,
                                    FunctionCall, UnaryOperation, BinaryOperation>;

struct Expression {
  ExpressionData data;
  Span span;

  template <class T> bool is() const { return std::holds_alternative<T>(data); }
  template <class T> T &as() { return std::get<T>(data); }
  template <class T> const T &as() const { return std::get<T>(data); }
};

/// A new expression node.
template <class T> ExpressionPtr make(T data, Span span) {
  return std::make_unique<Expression>(Expression{ExpressionData(std::move(data)), span});
}

struct Text {
  std::string text;
};
struct Emit {
  ExpressionPtr expression;
};
struct Set {
  std::string name;
  ExpressionPtr value;
  bool global = false;
};
struct SetBlock {
  std::string name;
  std::vector<ExpressionPtr> filters; // FilterCall nodes around a placeholder input
  Body body;
  bool global = false;
};
struct Include {
  std::string name;
  Span span;
};
struct Block {
  std::string name;
  Body body;
  Span span;
};
struct For {
  std::optional<std::string> key;
  std::string value;
  ExpressionPtr iterable;
  Body body;
  Body else_body;
};
struct Break {};
struct Continue {};
/// An `elif` chain nests: the else body of an If that continues with `elif`
/// holds exactly that If.
struct If {
  If() = default;
  If(If &&) noexcept = default;
  If &operator=(If &&) noexcept = default;
  ~If();

  ExpressionPtr condition;
  Body body;
  Body else_body;
};
struct FilterSection {
  std::vector<ExpressionPtr> filters;
  Body body;
};

using NodeData = std::variant<Text, Emit, Set, SetBlock, Include, Block, For, Break, Continue, If,
                              FilterSection>;

struct Node {
  NodeData data;

  template <class T> bool is() const { return std::holds_alternative<T>(data); }
  template <class T> T &as() { return std::get<T>(data); }
  template <class T> const T &as() const { return std::get<T>(data); }
};

} // namespace vexa::parsing
