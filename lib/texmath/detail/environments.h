// The environments of \begin ... \end.
#pragma once

#include <string_view>

#include "lib/texmath/node.h"

namespace texmath::detail {

struct Environment {
  std::string_view name;
  TableLayout layout;
  std::string_view open;  ///< delimiter before the table, empty for none
  std::string_view close; ///< delimiter after the table, empty for none
  bool display = false;   ///< cells in display style
  bool small = false;     ///< cells in script size (smallmatrix)
};

const Environment *find_environment(std::string_view name);

} // namespace texmath::detail
