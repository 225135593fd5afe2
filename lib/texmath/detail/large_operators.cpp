// Large operators, integrals and the operator names (\sin, \lim).
#include "lib/texmath/detail/large_operators.h"

#include "lib/texmath/detail/name_table.h"

namespace texmath::detail {
namespace {

// The class decides how an entry is treated, so a new operator must be given the right one: FL
// differs from F in marking names that take limits, such as \lim.
constexpr auto L = SymbolClass::large;
constexpr auto I = SymbolClass::integral;
constexpr auto F = SymbolClass::function;
constexpr auto FL = SymbolClass::function_limits;

// For the named functions the second column is the text to show, which need not equal the command:
// "liminf" is shown as two words joined by a thin space (U+2009).
constexpr auto kLargeOperators = sorted_by_name(std::to_array<Symbol>({
    {"bigcap", "\u22C2", L},
    {"bigcup", "\u22C3", L},
    {"bigodot", "\u2A00", L},
    {"bigoplus", "\u2A01", L},
    {"bigotimes", "\u2A02", L},
    {"bigsqcup", "\u2A06", L},
    {"biguplus", "\u2A04", L},
    {"bigvee", "\u22C1", L},
    {"bigwedge", "\u22C0", L},
    {"coprod", "\u2210", L},
    {"prod", "\u220F", L},
    {"sum", "\u2211", L},
    {"iiiint", "\u2A0C", I},
    {"iiint", "\u222D", I},
    {"iint", "\u222C", I},
    {"int", "\u222B", I},
    {"oiiint", "\u2230", I},
    {"oiint", "\u222F", I},
    {"oint", "\u222E", I},
    {"arccos", "arccos", F},
    {"arcsin", "arcsin", F},
    {"arctan", "arctan", F},
    {"arg", "arg", F},
    {"cos", "cos", F},
    {"cosh", "cosh", F},
    {"cot", "cot", F},
    {"coth", "coth", F},
    {"csc", "csc", F},
    {"deg", "deg", F},
    {"dim", "dim", F},
    {"exp", "exp", F},
    {"hom", "hom", F},
    {"ker", "ker", F},
    {"lg", "lg", F},
    {"ln", "ln", F},
    {"log", "log", F},
    {"sec", "sec", F},
    {"sin", "sin", F},
    {"sinh", "sinh", F},
    {"tan", "tan", F},
    {"tanh", "tanh", F},
    {"det", "det", FL},
    {"gcd", "gcd", FL},
    {"inf", "inf", FL},
    {"lim", "lim", FL},
    {"liminf", "lim\u2009inf", FL},
    {"limsup", "lim\u2009sup", FL},
    {"max", "max", FL},
    {"min", "min", FL},
    {"Pr", "Pr", FL},
    {"sup", "sup", FL},
}));
// Must stay after the sort, as equal names are found only when they are adjacent.
static_assert(has_unique_names(kLargeOperators));

} // namespace

// Expects the name without its backslash, as the lexer stores it, and returns null when it is not
// in the table. The result points to static data and must not be freed.
const Symbol *find_large_operator(std::string_view name) {
  return find_by_name(kLargeOperators, name);
}

} // namespace texmath::detail
