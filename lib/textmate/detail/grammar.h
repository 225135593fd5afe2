// A grammar compiled for tokenizing one language: its rules and those of the
// grammars it embeds, compiled on demand, with the scanners built for them.
#pragma once

#include "lib/textmate/detail/rule.h"
#include "lib/textmate/detail/scanner.h"
#include "lib/textmate/selector.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textmate::detail {

// A scanner together with the rule that each of its patterns starts.
struct RuleScanner {
  std::unique_ptr<Scanner> scanner;
  std::vector<RuleId> rules; // kEndPattern for the frame's own end
  std::uint8_t anchors = 0;  // the anchor kinds its patterns hold
};

struct Injection {
  SelectorNode selector;
  bool left; // "L:": wins ties against the grammar's own patterns
  RuleId container;
};

class CompiledGrammar {
public:
  // Finds a grammar's value tree by scope name; null when none is known.
  using Loader = std::function<std::shared_ptr<const Value>(std::string_view scope)>;

  CompiledGrammar(std::string scope_name, std::shared_ptr<const Value> raw, Loader loader);

  // Tokenizing mutates the caches below; a tokenizer holds this lock.
  std::mutex &mutex() { return mutex_; }

  // A fresh number for each text tokenized, for the scanners' caches.
  std::uint64_t next_generation() { return ++generation_; }

  const std::string &scope_name() const { return grammars_[0].scope; }
  RuleId root() const { return grammars_[0].root; }
  const Rule &rule(RuleId id) const { return rules_[id]; }
  const std::vector<Injection> &injections() const { return injections_; }

  // The scanner for the frame of `rule`: its end pattern (`end_source`
  // when not empty, after back-references were filled in) and its patterns.
  // \A and \G match only where allowed.
  const RuleScanner &frame_scanner(RuleId rule, const std::string &end_source, bool allow_a,
                                   bool allow_g);
  // The scanner of a begin/while rule's while pattern.
  const RuleScanner &while_scanner(RuleId rule, const std::string &while_source, bool allow_a,
                                   bool allow_g);

private:
  struct Loaded {
    std::string scope;
    std::shared_ptr<const Value> raw;
    RuleId root = kNoRule;
  };

  int grammar_index(std::string_view scope);
  RuleId compile(const Value &raw, const RuleContext &context);
  std::vector<RuleId> compile_captures(const Value *raw, const RuleContext &context);
  RuleId resolve_include(std::string_view include, const RuleContext &context);
  const std::vector<RuleId> &patterns(RuleId id);
  void collect(RuleId id, std::vector<RuleId> &out, std::vector<bool> &seen);
  RuleScanner build(RuleId rule, const std::string *end, bool end_last, bool allow_a, bool allow_g);

  std::mutex mutex_;
  std::uint64_t generation_ = 0;
  Loader loader_;
  std::vector<Loaded> grammars_; // [0]: the grammar being tokenized ($base)
  std::deque<Rule> rules_;
  std::unordered_map<const Value *, RuleId> ids_;
  std::vector<Injection> injections_;
  // Per rule, the scanners for each \A/\G permission; and the scanners for
  // end patterns made from captured text.
  std::vector<std::array<std::unique_ptr<RuleScanner>, 4>> scanners_;
  std::unordered_map<std::string, std::unique_ptr<RuleScanner>> dynamic_scanners_;
};

// Replaces \A and \G by a never-matching group where they are not allowed.
std::string restrict_anchors(std::string_view source, bool allow_a, bool allow_g);

inline constexpr std::uint8_t kAnchorA = 1;
inline constexpr std::uint8_t kAnchorG = 2;

// Which of \A (kAnchorA) and \G (kAnchorG) the source holds.
std::uint8_t anchor_kinds(std::string_view source);

} // namespace textmate::detail
