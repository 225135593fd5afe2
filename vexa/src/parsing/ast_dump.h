// A compact debug form of syntax trees, for tests and logs.
#pragma once

#include "vexa/src/parsing/ast.h"

#include <string>

namespace vexa::parsing {

/// Prefix notation: `(+ 1 (* 2 3))`, `(. (var user) name)`, `(| upper (var x))`.
std::string dump(const Expression &expression);

/// One node: `(text "a")`, `(emit x)`, `(if c [..] [..])`, `(for k v xs [..] [..])`.
std::string dump(const Node &node);

/// A body: `[node node ...]`.
std::string dump(const Body &body);

} // namespace vexa::parsing
