// The symbol commands: how each behaves in a formula, and the table of
// ordinary symbols and binary operators.
#pragma once

#include <cstdint>
#include <string_view>

namespace texmath::detail {

/// How a symbol behaves in a formula, which decides the element it becomes.
enum class SymbolClass : std::uint8_t {
  ordinary,        ///< mi: \infty, \partial
  binary,          ///< mo: \pm, \cup
  relation,        ///< mo: \leq, \to
  open,            ///< mo, not stretchy: \langle
  close,           ///< mo, not stretchy: \rangle
  fence,           ///< mo, not stretchy, either side: \vert
  punctuation,     ///< mo: \ldots, \colon
  large,           ///< large mo, limits in display style: \sum
  integral,        ///< large mo, scripts beside: \int
  function,        ///< upright mi name, scripts beside: \sin
  function_limits, ///< upright mi name, limits in display style: \lim
};

struct Symbol {
  std::string_view name;
  std::string_view text;
  SymbolClass symbol_class;
};

/// A symbol command of any class: the tables of symbols, relations, arrows,
/// large operators and delimiters, searched in that order.
const Symbol *find_symbol(std::string_view name);
const Symbol *find_ordinary_or_binary(std::string_view name);

} // namespace texmath::detail
