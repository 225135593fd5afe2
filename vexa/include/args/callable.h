// The three kinds of callables a template can use: filters, tests and
// functions. The engine's built-ins and the program's own share them.
#pragma once

#include "vexa/include/args/kwargs.h"

#include <expected>
#include <string_view>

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

/// The value visible to the calling run under `name`, undefined when no
/// scope holds it: the loop frames from the innermost (loop counters of for
/// loops, own variables, value and key variables), then the run's own
/// variables, then the including run, then the context, last the
/// engine-wide variables. Through it a program's callable reads what the
/// program put in the context for it.
Value lookup_variable(const VmState &state, std::string_view name);

} // namespace vexa
