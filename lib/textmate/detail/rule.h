// The compiled form of one grammar rule, and of the lexical context in which
// its includes are resolved.
#pragma once

#include "lib/textmate/value.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace textmate::detail {

using RuleId = int;
inline constexpr RuleId kNoRule = -1;
// Stands in scanner pattern lists for the end (or while) pattern of the
// frame being scanned.
inline constexpr RuleId kEndPattern = -2;

// The repositories visible from a rule, innermost first.
struct RepoChain {
  const Value *repository;
  std::shared_ptr<const RepoChain> parent;
};

struct RuleContext {
  int grammar = 0; // index of the grammar that holds the rule ($self)
  std::shared_ptr<const RepoChain> repos;
};

struct Rule {
  enum class Kind : std::uint8_t { Match, BeginEnd, BeginWhile, Container, Capture };
  Kind kind = Kind::Container;

  std::string name;         // may hold $1 or ${1:/downcase} references
  std::string content_name; // begin/end and begin/while only
  bool name_dynamic = false;
  bool content_dynamic = false;

  std::string match; // Match: match; BeginEnd and BeginWhile: begin
  std::string end;   // BeginEnd: end; BeginWhile: while
  bool end_has_backrefs = false;
  bool apply_end_last = false;

  std::vector<RuleId> captures;     // match or begin captures, by group number
  std::vector<RuleId> end_captures; // end or while captures
  RuleId retokenize = kNoRule;      // Capture: the container of its patterns

  // Child patterns, resolved the first time the rule is scanned.
  const Value *raw_patterns = nullptr; // an array, or nullptr
  std::string lone_include;            // a rule made only of an include
  RuleContext context;
  bool resolved = false;
  std::vector<RuleId> patterns;
};

} // namespace textmate::detail
