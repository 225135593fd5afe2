/*
 * Turns expressions, nodes and bodies into one line of prefix text by visiting the variant in a
 * tree element and joining the dumps of its children. The three `dump` overloads call one another:
 * a node dumps its expressions and bodies, a body dumps its nodes, and a component call leads from
 * an expression back to a body. They share no state, so calls may come in any order, and the
 * recursion goes as deep as the tree.
 */
#include "vexa/src/parsing/ast_dump.h"

#include "lib/quoted_form/quoted_form.h"
#include "vexa/include/value/map_key.h"

namespace vexa::parsing {
namespace {

// Merges a set of lambdas into one callable, from which std::visit picks by the type of the
// alternative. An alternative that no lambda accepts fails to compile, so a new kind of node has
// to be handled below.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

// Joins strings by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on
// chains that start with a literal plus a temporary string.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts)
    out += part;
  return out;
}

std::string quoted(std::string_view text) {
  std::string out;
  quoted_form::append(out, text);
  return out;
}

// A missing part keeps its place, so the position still tells start, end and step apart: `x[a:]`
// gives `(slice x a _ _)`.
std::string optional_dump(const ExpressionPtr &e) {
  return e ? dump(*e) : "_";
}

// Each argument brings its own leading space, so an empty list adds nothing and the caller can
// close the parenthesis directly.
std::string dump_kwargs(const KeywordArguments &kwargs) {
  std::string out;
  for (const KeywordArgument &argument : kwargs)
    out += " " + argument.name + "=" + dump(*argument.value);
  return out;
}

std::string dump_map_items(const std::vector<MapItem> &items) {
  std::string out;
  for (const MapItem &item : items) {
    out += " ";
    // An item without a key is a spread. This has to be tested first, because the other branches
    // dereference the key.
    if (!item.key)
      out += "..." + dump(*item.value);
    else if (item.key->is_string())
      out += quoted(item.key->text()) + ": " + dump(*item.value);
    else
      out += key_display(*item.key) + ": " + dump(*item.value);
  }
  return out;
}

// The numeric value of the operator is the index, unchecked, so the table must follow the order of
// the enumerators and grow with them.
std::string binary_symbol(BinaryOperator op) {
  static constexpr const char *symbols[] = {"*",  "/",  "%",  "+",  "-",   "//", "**", "<", ">",
                                            "<=", ">=", "==", "!=", "and", "or", "~",  "in"};
  return symbols[static_cast<std::size_t>(op)];
}

// Prints only names and arguments. The input of these filters is a placeholder, as the body
// printed after them is what they work on. Each entry must be a FilterCall.
std::string dump_filters(const std::vector<ExpressionPtr> &filters) {
  std::string out;
  for (const ExpressionPtr &filter : filters) {
    const auto &call = filter->as<FilterCall>();
    out += " " + call.name + dump_kwargs(call.kwargs);
  }
  return out;
}

} // namespace

// Composite forms close their own parenthesis, so the nesting shows how operators were grouped: `a
// and b or c` gives `(or (and a b) c)`.
std::string dump(const Expression &expression) {
  return std::visit(
      Overloaded{
          [](const Const &e) { return debug_value(e.value); },
          [](const Var &e) { return e.name; },
          [](const Array &e) {
            std::string out = "(array";
            for (const ArrayItem &item : e.items)
              out += (item.spread ? " ..." : " ") + dump(*item.value);
            return out + ")";
          },
          [](const MapLiteral &e) { return "(map" + dump_map_items(e.items) + ")"; },
          [](const GetAttr &e) {
            return std::string(e.optional ? "(?. " : "(. ") + dump(*e.object) + " " + e.attribute +
                   ")";
          },
          [](const GetItem &e) {
            return std::string(e.optional ? "(?[] " : "([] ") + dump(*e.object) + " " +
                   dump(*e.index) + ")";
          },
          [](const Slice &e) {
            return std::string(e.optional ? "(?slice " : "(slice ") + dump(*e.object) + " " +
                   optional_dump(e.start) + " " + optional_dump(e.end) + " " +
                   optional_dump(e.step) + ")";
          },
          [](const FilterCall &e) {
            // The input is nested after the name, so in a chain the filter applied last stands
            // outermost.
            return "(| " + e.name + " " + dump(*e.input) + dump_kwargs(e.kwargs) + ")";
          },
          [](const TestCall &e) {
            return "(is " + e.name + " " + dump(*e.input) + dump_kwargs(e.kwargs) + ")";
          },
          [](const Ternary &e) {
            return "(if " + dump(*e.condition) + " " + dump(*e.if_true) + " " + dump(*e.if_false) +
                   ")";
          },
          [](const ListComprehension &e) {
            // The key comes before the value, as in the source: `[v for k, v in m]` gives `(for k
            // v m v)`.
            return "(for " + (e.key ? *e.key + " " : std::string()) + e.value + " " +
                   dump(*e.iterable) + " " + dump(*e.element) +
                   (e.condition ? " if " + dump(*e.condition) : std::string()) + ")";
          },
          [](const ComponentCall &e) {
            // A self-closing call prints no body at all, `(<c/>)`, which keeps it distinct from a
            // call whose body is empty, `(<c> [])`.
            return cat({"(<", e.name, e.self_closing ? "/>" : ">", dump_map_items(e.arguments),
                        e.self_closing ? "" : " ", e.self_closing ? "" : dump(e.body), ")"});
          },
          [](const FunctionCall &e) { return "(call " + e.name + dump_kwargs(e.kwargs) + ")"; },
          [](const UnaryOperation &e) {
            return std::string(e.op == UnaryOperator::Not ? "(not " : "(neg ") + dump(*e.operand) +
                   ")";
          },
          [](const BinaryOperation &e) {
            return cat({"(", binary_symbol(e.op), " ", dump(*e.left), " ", dump(*e.right), ")"});
          },
      },
      expression.data);
}

std::string dump(const Node &node) {
  return std::visit(
      Overloaded{
          [](const Text &n) { return "(text " + quoted(n.text) + ")"; },
          [](const Emit &n) { return "(emit " + dump(*n.expression) + ")"; },
          [](const Set &n) {
            return std::string(n.global ? "(set_global " : "(set ") + n.name + " " +
                   dump(*n.value) + ")";
          },
          [](const SetBlock &n) {
            // Filters stand between the name and the body: `{% set x | upper %}a{% endset %}`
            // gives `(set_block x upper [(text "a")])`.
            return std::string(n.global ? "(set_global_block " : "(set_block ") + n.name +
                   dump_filters(n.filters) + " " + dump(n.body) + ")";
          },
          [](const Include &n) { return "(include " + quoted(n.name) + ")"; },
          [](const Block &n) { return "(block " + n.name + " " + dump(n.body) + ")"; },
          [](const For &n) {
            return "(for " + (n.key ? *n.key + " " : std::string()) + n.value + " " +
                   dump(*n.iterable) + " " + dump(n.body) + " " + dump(n.else_body) + ")";
          },
          [](const Break &) { return std::string("(break)"); },
          [](const Continue &) { return std::string("(continue)"); },
          [](const If &n) {
            // A missing else shows as `[]`, so both bodies are printed in any case. The brackets
            // also tell this form from a ternary, which has the same tag.
            return "(if " + dump(*n.condition) + " " + dump(n.body) + " " + dump(n.else_body) + ")";
          },
          [](const FilterSection &n) {
            return "(filter" + dump_filters(n.filters) + " " + dump(n.body) + ")";
          },
      },
      node.data);
}

std::string dump(const Body &body) {
  std::string out = "[";
  for (std::size_t i = 0; i < body.size(); ++i)
    out += cat({i > 0 ? " " : "", dump(body[i])});
  return out + "]";
}

} // namespace vexa::parsing
