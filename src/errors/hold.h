// Building an error's variant from one of its alternatives' values: inline,
// or boxed on the heap when the variant holds that type as a unique_ptr
// (large records travel boxed so that the error stays small).
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

namespace zarvo::errors {

template <class Variant, class T> Variant hold_alternative(T &&value) {
  using Plain = std::remove_cvref_t<T>;
  if constexpr (std::is_constructible_v<Variant, std::unique_ptr<Plain>>) {
    return std::make_unique<Plain>(std::forward<T>(value));
  } else {
    return Variant(std::in_place_type<Plain>, std::forward<T>(value));
  }
}

} // namespace zarvo::errors
