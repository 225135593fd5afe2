// The three kinds of callables a template can use: filters, tests and
// functions. The engine's built-ins and the program's own share them; one
// reads the caller's variables through lookup_variable (vm/variables.h).
#pragma once

#include "vexa/include/args/kwargs.h"

#include <expected>

namespace vexa {

struct VmState;

/// `input | name(args)`: the piped value, the arguments and the caller's
/// render state (read only).
class Filter {
public:
  virtual ~Filter() = default;
  virtual std::expected<Value, Error> call(const Value &input, Kwargs kwargs,
                                           const VmState &state) const = 0;
};

/// `value is name(args)`.
class Test {
public:
  virtual ~Test() = default;
  virtual std::expected<bool, Error> call(const Value &value, Kwargs kwargs,
                                          const VmState &state) const = 0;
};

/// `name(args)`.
class Function {
public:
  virtual ~Function() = default;
  virtual std::expected<Value, Error> call(Kwargs kwargs, const VmState &state) const = 0;
};

} // namespace vexa
