// The Greek letter commands.
#pragma once

#include <string_view>

namespace texmath::detail {

struct GreekLetter {
  std::string_view name;
  char32_t letter;
  bool upright; ///< capitals are upright in TeX; \varGamma and lower case are italic
};

const GreekLetter *find_greek(std::string_view name);

} // namespace texmath::detail
