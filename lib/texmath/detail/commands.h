// The built-in commands that are not plain symbols.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/texmath/detail/alphabets.h"
#include "lib/texmath/node.h"

namespace texmath::detail {

enum class CommandKind : std::uint8_t {
  fraction, ///< variant: FractionStyle
  binomial, ///< variant: FractionStyle
  sqrt,
  text, ///< variant: TextStyle
  operator_name,
  font,         ///< variant: Font
  font_switch,  ///< variant: Font
  style_switch, ///< variant: 0 display, 1 text, 2 script, 3 scriptscript
  left,
  right,
  middle,
  big, ///< variant: Form; text: the height
  begin,
  end,
  space,      ///< text: the width
  text_space, ///< a control space or ~: a no-break space in text
  hspace,     ///< a braced dimension
  kern,       ///< a dimension written directly after the command
  negation,
  phantom,
  overset,          ///< variant: 0 over, 1 under
  extensible_arrow, ///< text: the arrow
  substack,
  pmod,
  bmod,
  limits, ///< variant: Limits
  hline,
  line_break,
};

enum class FractionStyle : std::uint8_t { inherit, display, text };

struct Command {
  std::string_view name;
  CommandKind kind;
  std::uint8_t variant = 0;
  std::string_view text = {};
};

const Command *find_command(std::string_view name);

} // namespace texmath::detail
