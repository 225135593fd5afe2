// The engine's built-in callables: plain body functions as the shared
// filters, tests and functions that the registry holds.
#pragma once

#include "vexa/include/args/callable.h"

#include <memory>
#include <string_view>

namespace vexa {

/// A built-in callable and the name it is registered under.
template <class Callable> struct NamedCallable {
  std::string_view name;
  std::shared_ptr<const Callable> callable;
};

using FilterBody = std::expected<Value, Error> (*)(const Value &, Kwargs, const VmState &);
using TestBody = std::expected<bool, Error> (*)(const Value &, Kwargs, const VmState &);
using FunctionBody = std::expected<Value, Error> (*)(Kwargs, const VmState &);

namespace args::detail {
template <FilterBody Body> class BuiltinFilter final : public Filter {
public:
  std::expected<Value, Error> call(const Value &input, Kwargs kwargs,
                                   const VmState &state) const override {
    return Body(input, std::move(kwargs), state);
  }
};
template <TestBody Body> class BuiltinTest final : public Test {
public:
  std::expected<bool, Error> call(const Value &value, Kwargs kwargs,
                                  const VmState &state) const override {
    return Body(value, std::move(kwargs), state);
  }
};
template <FunctionBody Body> class BuiltinFunction final : public Function {
public:
  std::expected<Value, Error> call(Kwargs kwargs, const VmState &state) const override {
    return Body(std::move(kwargs), state);
  }
};
} // namespace args::detail

/// A shared callable that forwards to a plain body function and adds nothing.
template <FilterBody Body> std::shared_ptr<const Filter> make_builtin_filter() {
  return std::make_shared<const args::detail::BuiltinFilter<Body>>();
}
template <TestBody Body> std::shared_ptr<const Test> make_builtin_test() {
  return std::make_shared<const args::detail::BuiltinTest<Body>>();
}
template <FunctionBody Body> std::shared_ptr<const Function> make_builtin_function() {
  return std::make_shared<const args::detail::BuiltinFunction<Body>>();
}

} // namespace vexa
