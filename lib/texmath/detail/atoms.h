// The nodes of single characters and symbol commands.
#pragma once

#include "lib/texmath/detail/alphabets.h"
#include "lib/texmath/detail/symbols.h"
#include "lib/texmath/node.h"

namespace texmath::detail {

/// The node of one character in math mode.
Node character_node(char32_t c, Font font);
/// The node of a symbol command.
Node symbol_node(const Symbol &symbol);
/// The node of a Greek letter in a font.
Node greek_node(char32_t letter, bool upright, Font font);

} // namespace texmath::detail
