// A compact text form of a Fluent syntax tree, so that parser tests can
// state the expected tree on one line per entry.
#pragma once

#include "lib/fluent/ast.h"

#include <string>

namespace fluent::testing {

/// One line per entry, joined by "\n":
///   message NAME = PATTERN .ATTR = PATTERN ...
///   term -NAME = PATTERN .ATTR = PATTERN ...
///   comment|group|resource "CONTENT"
///   junk "CONTENT"
/// A message or term with an attached comment starts with (# "CONTENT").
/// Patterns write text as "..." (with \n for line breaks) and placeables as
/// {EXPRESSION}; expressions are written as in Fluent, select expressions as
/// SELECTOR -> [key] PATTERN *[key] PATTERN.
std::string describe(const Resource &resource);

/// The same form of one pattern.
std::string describe(const Pattern &pattern);

} // namespace fluent::testing
