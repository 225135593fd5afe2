// The state of one formatting call: the variables in scope, the patterns
// being written (to catch cycles), and the counters that bound the work.
#pragma once

#include "lib/fluent/bundle.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fluent::detail {

class Resolver {
public:
  Resolver(const Bundle &bundle, const Arguments *arguments, std::vector<ResolverError> &errors)
      : bundle_(bundle), arguments_(arguments), errors_(errors) {}

  /// Writes the pattern that the call formats.
  void write_top(const Pattern &pattern, std::string &out);

private:
  // resolver.cpp: patterns, expressions and values.
  void write_pattern(const Pattern &pattern, std::string &out);
  bool count_placeable();
  void write_expression(const Expression &expression, std::string &out);
  void write_inline(const InlineExpression &expression, std::string &out);
  void write_value(const Value &value, std::string_view function, std::string &out);
  Value resolve_inline(const InlineExpression &expression);
  const Value *find_variable(std::string_view name);
  void report(ResolverErrorKind kind, std::string id = {}, std::string attribute = {});

  // Messages, terms, functions and cycles.
  void write_message_reference(const MessageReference &reference, std::string &out);
  void write_term_reference(const TermReference &reference, std::string &out);
  void write_referenced(const Pattern &pattern, const std::string &fallback, std::string &out);
  std::optional<Value> call_function(const FunctionReference &reference);

  // Variant choice.
  const Pattern *select_variant(const SelectExpression &select);

  const Bundle &bundle_;
  const Arguments *arguments_;
  // The parameters of the term being written; terms see nothing else.
  const Arguments *locals_ = nullptr;
  std::vector<ResolverError> &errors_;
  std::vector<const Pattern *> active_;
  int placeables_ = 0;
  int depth_ = 0;
  bool aborted_ = false;
};

/// Appends a string literal's raw text with its escapes resolved; escapes
/// of code points that are not Unicode scalar values become U+FFFD.
void append_unescaped(std::string_view raw, std::string &out);

} // namespace fluent::detail
