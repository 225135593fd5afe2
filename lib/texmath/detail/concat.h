// String building without <format>, which the toolchain's library lacks.
#pragma once

#include <string>
#include <string_view>

namespace texmath::detail {

/// The texts joined in order.
template <class... Parts> std::string concat(const Parts &...parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

} // namespace texmath::detail
