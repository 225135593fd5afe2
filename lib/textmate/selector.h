// TextMate scope selectors, as themes and grammar injections write them:
// descendant paths ("source.json string"), child steps (">"), exclusion
// ("-"), alternatives ("|" and ","), grouping, and the injection priority
// prefixes "L:" and "R:".
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace textmate {

// One space-separated path of scope names. A name matches a scope equal to
// it or beginning with it followed by "."; a "*" part matches any one part.
struct SelectorPath {
  std::vector<std::string> names;
  // child[i] is true when names[i] must be the direct child of names[i-1].
  std::vector<bool> child;
};

struct SelectorNode {
  enum class Kind { Path, Not, And, Or };
  Kind kind = Kind::Path;
  SelectorPath path;               // Path
  std::vector<SelectorNode> items; // Not: one operand; And and Or: all operands
};

// One comma-separated part of a selector with its priority prefix.
struct SelectorAlternative {
  enum class Priority { Left, Normal, Right };
  SelectorNode node;
  Priority priority = Priority::Normal;
};

// Parses a selector. Text it cannot read yields the alternatives before it.
std::vector<SelectorAlternative> parse_selector(std::string_view text);

// A scope as the matchers see it: its names, outermost first.
using ScopeSpan = std::span<const std::string_view>;

// True when `name` selects `scope` by the prefix rule.
bool scope_name_matches(std::string_view name, std::string_view scope);

// True when the path's names match scopes of `scopes` in order.
bool path_matches(const SelectorPath &path, ScopeSpan scopes);

// Like path_matches, but the last name must match the innermost scope.
bool path_matches_at_end(const SelectorPath &path, ScopeSpan scopes);

bool node_matches(const SelectorNode &node, ScopeSpan scopes);

} // namespace textmate
