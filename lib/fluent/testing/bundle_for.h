// Builds bundles from Fluent source for tests.
#pragma once

#include "lib/fluent/bundle.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fluent::testing {

/// A bundle of `locale` holding each source as one resource, in order, with
/// NUMBER registered. Sources must parse without errors.
Bundle bundle_for(std::string_view locale, const std::vector<std::string_view> &sources);

/// The outcome of formatting one message part: the text and the error
/// messages ("Resolver error: ...") in order.
struct Formatted {
  std::string text;
  std::vector<std::string> errors;

  friend bool operator==(const Formatted &, const Formatted &) = default;
};

/// Shows a result in test failures.
void PrintTo(const Formatted &formatted, std::ostream *out);

/// Formats the value of message `id`, or its attribute when `attribute` is
/// not empty. A missing message or part gives the text "<not found>".
Formatted format(const Bundle &bundle, std::string_view id, const Arguments &arguments = {},
                 std::string_view attribute = {});

} // namespace fluent::testing
