/*
 * Turns a parsed grammar into numbered rules and, on request, into scanners for the patterns that
 * apply inside a rule. The compile step records a rule's own fields but leaves its children as
 * pointers into the raw grammar; they are resolved the first time they are asked for, which may
 * load other grammars. Building a scanner flattens nested containers into one list, and the
 * results are cached. Rules refer to each other by index into rules_, and grammars_ keeps the raw
 * values alive because the rules and ids_ hold addresses inside them.
 */
#include "lib/textmate/detail/grammar.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <charconv>

namespace textmate::detail {
namespace {

// A pattern that never matches, for end patterns a grammar left out.
constexpr std::string_view kNever = "(?!)";

// Capture groups above this number are ignored; no grammar needs more.
constexpr std::size_t kMaxCapture = 256;

bool truthy(const Value *v) {
  if (!v)
    return false;
  if (auto *b = v->as_bool())
    return *b;
  if (auto *i = v->as_int())
    return *i != 0;
  return false;
}

// A '$' before a digit or '{' counts, as in "entity.$1"; a '$' at the very end does not.
bool has_capture_reference(std::string_view name) {
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '$' && (ascii::is_digit(name[i + 1]) || name[i + 1] == '{'))
      return true;
  }
  return false;
}

// Escapes are stepped over in pairs, so `\1` counts while `\\1`, an escaped backslash before a
// plain digit, does not.
bool has_back_reference(std::string_view source) {
  for (std::size_t i = 0; i + 1 < source.size(); ++i) {
    if (source[i] == '\\') {
      if (ascii::is_digit(source[i + 1]))
        return true;
      ++i;
    }
  }
  return false;
}

// Takes "name" and "contentName", noting whether they refer to captures.
void read_names(const Value &raw, Rule &rule) {
  if (auto *name = raw.find_string("name"))
    rule.name = *name;
  if (auto *name = raw.find_string("contentName"))
    rule.content_name = *name;
  rule.name_dynamic = has_capture_reference(rule.name);
  rule.content_dynamic = has_capture_reference(rule.content_name);
}

// Walks from the innermost repository outwards, so a nested entry hides one of the same name
// further out. Every link must have a non-null repository, as it is dereferenced without a test.
const Value *lookup_repository(const RepoChain *chain, std::string_view key) {
  for (; chain; chain = chain->parent.get()) {
    if (auto *v = chain->repository->find(key))
      return v;
  }
  return nullptr;
}

} // namespace

// Swaps each anchor that is not allowed for a pattern that cannot match: with allow_g false,
// `\Gfoo` becomes `(?!)foo`. Other escapes are copied as pairs, so the A in `\\A` is left alone.
std::string restrict_anchors(std::string_view source, bool allow_a, bool allow_g) {
  std::string out;
  out.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '\\' && i + 1 < source.size()) {
      char next = source[i + 1];
      if ((next == 'A' && !allow_a) || (next == 'G' && !allow_g))
        out += kNever;
      else
        out.append(source.substr(i, 2));
      ++i;
    } else {
      out += source[i];
    }
  }
  return out;
}

std::uint8_t anchor_kinds(std::string_view source) {
  std::uint8_t kinds = 0;
  for (std::size_t i = 0; i + 1 < source.size(); ++i) {
    if (source[i] == '\\') {
      if (source[i + 1] == 'A')
        kinds |= kAnchorA;
      else if (source[i + 1] == 'G')
        kinds |= kAnchorG;
      ++i;
    }
  }
  return kinds;
}

CompiledGrammar::CompiledGrammar(std::string scope_name, std::shared_ptr<const Value> raw,
                                 Loader loader)
    : loader_(std::move(loader)) {
  // The main grammar has to take index 0, because "$base" and the injections refer to it by that
  // number.
  grammars_.push_back(Loaded{std::move(scope_name), std::move(raw), kNoRule});
  grammars_[0].root = compile(*grammars_[0].raw, RuleContext{0, nullptr});

  auto *injections = grammars_[0].raw->find("injections");
  if (auto *members = injections ? injections->as_object() : nullptr) {
    RuleContext context{
        0, std::make_shared<RepoChain>(RepoChain{grammars_[0].raw->find("repository"), nullptr})};
    // A link without a repository would break lookup_repository, so such a chain is dropped.
    if (!context.repos->repository)
      context.repos = nullptr;
    for (auto &[selector, body] : *members) {
      RuleId target = compile(body, context);
      RuleId container = target;
      // Scanners are built from a rule's children, not from its own match, so a target that is not
      // a container is wrapped in one. The wrapper is marked resolved because its list is filled
      // in here and must not be rebuilt.
      if (rules_[target].kind != Rule::Kind::Container) {
        container = static_cast<RuleId>(rules_.size());
        auto &wrapper = rules_.emplace_back();
        wrapper.resolved = true;
        wrapper.patterns = {target};
      }
      for (auto &alt : parse_selector(selector)) {
        injections_.push_back(Injection{
            std::move(alt.node), alt.priority == SelectorAlternative::Priority::Left, container});
      }
    }
  }
}

// Loads a grammar on first use and gives its place in grammars_, or -1 when the loader has none. A
// failure is not remembered, so the next include asks the loader again.
int CompiledGrammar::grammar_index(std::string_view scope) {
  for (std::size_t i = 0; i < grammars_.size(); ++i) {
    if (grammars_[i].scope == scope)
      return static_cast<int>(i);
  }
  auto raw = loader_(scope);
  if (!raw)
    return -1;
  int index = static_cast<int>(grammars_.size());
  grammars_.push_back(Loaded{std::string(scope), raw, kNoRule});
  RuleId root = compile(*raw, RuleContext{index, nullptr});
  grammars_[index].root = root;
  return index;
}

// The result is indexed by capture group, with kNoRule in the gaps: keys "0" and "2" give three
// entries, the middle one empty. An array uses its positions as group numbers. The group limit
// also bounds how far a large key can stretch the list.
std::vector<RuleId> CompiledGrammar::compile_captures(const Value *raw,
                                                      const RuleContext &context) {
  std::vector<RuleId> out;
  if (!raw)
    return out;
  auto add = [&](std::size_t index, const Value &capture) {
    if (index >= kMaxCapture || !capture.as_object())
      return;
    Rule rule;
    rule.kind = Rule::Kind::Capture;
    read_names(capture, rule);
    if (auto *patterns = capture.find("patterns"); patterns && patterns->as_array()) {
      RuleContext inner = context;
      if (auto *repo = capture.find("repository"); repo && repo->as_object())
        inner.repos = std::make_shared<RepoChain>(RepoChain{repo, context.repos});
      Rule container;
      container.raw_patterns = patterns;
      container.context = inner;
      // The container is stored before the capture rule so that its index can be recorded; its
      // patterns stay raw until they are first asked for.
      rule.retokenize = static_cast<RuleId>(rules_.size());
      rules_.push_back(std::move(container));
    }
    if (out.size() <= index)
      out.resize(index + 1, kNoRule);
    out[index] = static_cast<RuleId>(rules_.size());
    rules_.push_back(std::move(rule));
  };
  if (auto *members = raw->as_object()) {
    for (auto &[key, capture] : *members) {
      std::size_t index = 0;
      auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
      // The whole key must be a number, so "1a" is skipped.
      if (ec == std::errc() && end == key.data() + key.size())
        add(index, capture);
    }
  } else if (auto *items = raw->as_array()) {
    for (std::size_t i = 0; i < items->size(); ++i)
      add(i, (*items)[i]);
  }
  return out;
}

// Rules are keyed by the address of their raw value, so an entry reached through several includes
// becomes one rule, with the context of whichever reached it first.
RuleId CompiledGrammar::compile(const Value &raw, const RuleContext &outer) {
  if (auto it = ids_.find(&raw); it != ids_.end())
    return it->second;
  // The slot is claimed before the captures are compiled, since those append rules of their own.
  // The finished rule is moved into it at the end.
  auto id = static_cast<RuleId>(rules_.size());
  rules_.emplace_back();
  ids_.emplace(&raw, id);

  RuleContext context = outer;
  if (auto *repo = raw.find("repository"); repo && repo->as_object())
    context.repos = std::make_shared<RepoChain>(RepoChain{repo, outer.repos});

  Rule rule;
  rule.context = context;
  read_names(raw, rule);
  auto *captures = raw.find("captures");

  if (truthy(raw.find("disabled"))) {
    // A switched-off rule stays in place as an empty container, so that
    // every include of it resolves to nothing.
    rules_[id] = std::move(rule);
    return id;
  }
  if (auto *match = raw.find_string("match")) {
    rule.kind = Rule::Kind::Match;
    rule.match = *match;
    rule.captures = compile_captures(captures, context);
  } else if (auto *begin = raw.find_string("begin")) {
    rule.match = *begin;
    auto *begin_captures = raw.find("beginCaptures");
    rule.captures = compile_captures(begin_captures ? begin_captures : captures, context);
    if (auto *condition = raw.find_string("while")) {
      rule.kind = Rule::Kind::BeginWhile;
      rule.end = *condition;
      auto *while_captures = raw.find("whileCaptures");
      rule.end_captures = compile_captures(while_captures ? while_captures : captures, context);
    } else {
      rule.kind = Rule::Kind::BeginEnd;
      auto *end = raw.find_string("end");
      rule.end = end ? *end : std::string(kNever);
      auto *end_captures = raw.find("endCaptures");
      rule.end_captures = compile_captures(end_captures ? end_captures : captures, context);
      rule.apply_end_last = truthy(raw.find("applyEndPatternLast"));
    }
    rule.end_has_backrefs = has_back_reference(rule.end);
    rule.raw_patterns = raw.find("patterns");
  } else {
    rule.kind = Rule::Kind::Container;
    rule.raw_patterns = raw.find("patterns");
    if (!rule.raw_patterns || !rule.raw_patterns->as_array()) {
      rule.raw_patterns = nullptr;
      if (auto *include = raw.find_string("include"))
        rule.lone_include = *include;
    }
  }
  // The array is later dereferenced without a test, so a value of another type is dropped here.
  if (rule.raw_patterns && !rule.raw_patterns->as_array())
    rule.raw_patterns = nullptr;
  rules_[id] = std::move(rule);
  return id;
}

// "$self" is the grammar that holds the including rule, while "$base" is the main one. Anything
// without a leading '#' names another grammar: "source.css#rules" loads "source.css" and looks up
// "rules" in its top-level repository. An include that cannot be found gives kNoRule, which the
// caller leaves out.
RuleId CompiledGrammar::resolve_include(std::string_view include, const RuleContext &context) {
  if (include == "$self")
    return grammars_[context.grammar].root;
  if (include == "$base")
    return grammars_[0].root;
  if (!include.empty() && include[0] == '#') {
    auto *target = lookup_repository(context.repos.get(), include.substr(1));
    return target ? compile(*target, context) : kNoRule;
  }
  auto hash = include.find('#');
  int g = grammar_index(include.substr(0, hash));
  if (g < 0)
    return kNoRule;
  if (hash == std::string_view::npos)
    return grammars_[g].root;
  const Value *repo = grammars_[g].raw->find("repository");
  const Value *target = repo ? repo->find(include.substr(hash + 1)) : nullptr;
  if (!target)
    return kNoRule;
  // The target starts a fresh chain, so it does not see the repositories of the rule that included
  // it.
  return compile(*target, RuleContext{g, std::make_shared<RepoChain>(RepoChain{repo, nullptr})});
}

const std::vector<RuleId> &CompiledGrammar::patterns(RuleId id) {
  if (rules_[id].resolved)
    return rules_[id].patterns;
  rules_[id].resolved = true; // a rule that includes itself sees an empty list
  std::vector<RuleId> out;
  // Copied because compiling the children appends to rules_ while this list is being built.
  const RuleContext context = rules_[id].context;
  auto add = [&](RuleId r) {
    if (r != kNoRule)
      out.push_back(r);
  };
  if (!rules_[id].lone_include.empty()) {
    add(resolve_include(rules_[id].lone_include, context));
  } else if (auto *raw = rules_[id].raw_patterns) {
    for (auto &pattern : *raw->as_array()) {
      if (!pattern.as_object())
        continue;
      if (auto *include = pattern.find_string("include"))
        add(resolve_include(*include, context));
      else
        add(compile(pattern, context));
    }
  }
  rules_[id].patterns = std::move(out);
  return rules_[id].patterns;
}

// Flattens containers depth first, keeping the grammar's order. Marking a container before
// descending stops cycles and lets one that is listed twice contribute once; match and begin rules
// are not deduplicated.
void CompiledGrammar::collect(RuleId id, std::vector<RuleId> &out, std::vector<bool> &seen) {
  // `patterns` may compile new rules, so take a copy of the list.
  std::vector<RuleId> list = patterns(id);
  for (RuleId p : list) {
    // Resolving the list may have added rules numbered beyond what `seen` covered when it was
    // created.
    if (static_cast<std::size_t>(p) >= seen.size())
      seen.resize(rules_.size() + 1, false);
    switch (rules_[p].kind) {
    case Rule::Kind::Container:
      if (!seen[p]) {
        seen[p] = true;
        collect(p, out, seen);
      }
      break;
    case Rule::Kind::Capture:
      break;
    default:
      out.push_back(p);
    }
  }
}

// The scanner's sources and result.rules run in parallel, so a source's position leads back to its
// rule, or to kEndPattern for the end pattern. The anchors are noted from the sources before
// restriction, which makes them independent of what this request allows.
RuleScanner CompiledGrammar::build(RuleId rule, const std::string *end, bool end_last, bool allow_a,
                                   bool allow_g) {
  RuleScanner result;
  std::vector<RuleId> list;
  std::vector<bool> seen(rules_.size() + 1, false);
  // The rule itself counts as visited, so a container that includes itself is not expanded again.
  seen[rule] = true;
  if (end && !end_last)
    list.push_back(kEndPattern);
  collect(rule, list, seen);
  if (end && end_last)
    list.push_back(kEndPattern);
  std::vector<std::string> sources;
  sources.reserve(list.size());
  for (RuleId p : list) {
    const std::string &source = p == kEndPattern ? *end : rules_[p].match;
    result.anchors |= anchor_kinds(source);
    sources.push_back(restrict_anchors(source, allow_a, allow_g));
  }
  result.scanner = std::make_unique<Scanner>(sources);
  result.rules = std::move(list);
  return result;
}

const RuleScanner &CompiledGrammar::frame_scanner(RuleId rule, const std::string &end_source,
                                                  bool allow_a, bool allow_g) {
  const Rule &r = rules_[rule];
  bool is_end = r.kind == Rule::Kind::BeginEnd;
  // An end with back references varies with the text it was filled in from, so these scanners are
  // cached by that text as well as by rule and permissions.
  if (is_end && r.end_has_backrefs && !end_source.empty()) {
    std::string key =
        std::to_string(rule) + (allow_a ? "A" : "-") + (allow_g ? "G" : "-") + end_source;
    auto it = dynamic_scanners_.find(key);
    if (it == dynamic_scanners_.end()) {
      // Clearing destroys the cached scanners, so a reference from an earlier call must not be
      // kept across a later one. The same holds in while_scanner, which shares this map.
      if (dynamic_scanners_.size() > 512)
        dynamic_scanners_.clear();
      auto built = std::make_unique<RuleScanner>(
          build(rule, &end_source, r.apply_end_last, allow_a, allow_g));
      it = dynamic_scanners_.emplace(std::move(key), std::move(built)).first;
    }
    return *it->second;
  }
  if (scanners_.size() <= static_cast<std::size_t>(rule))
    scanners_.resize(rules_.size());
  // This reference survives the build below, which may add rules but does not touch scanners_.
  auto &slots = scanners_[rule];
  int flags = (allow_a ? kAnchorA : 0) | (allow_g ? kAnchorG : 0);
  // Permissions for anchors the patterns do not use change nothing: every
  // such request shares one scanner.
  for (auto &built : slots) {
    // One built scanner is enough to tell, as all slots of a rule record the same anchors. If only
    // `\G` occurs, a request allowing both anchors is reduced to the `\G` slot.
    if (built) {
      flags &= built->anchors;
      break;
    }
  }
  if (!slots[flags]) {
    const std::string *end = is_end ? &rules_[rule].end : nullptr;
    auto built = std::make_unique<RuleScanner>(
        build(rule, end, rules_[rule].apply_end_last, allow_a, allow_g));
    // On the first build the anchors are known only now, so the slot is chosen again before
    // storing.
    flags &= built->anchors;
    if (!slots[flags])
      slots[flags] = std::move(built);
  }
  return *slots[flags];
}

const RuleScanner &CompiledGrammar::while_scanner(RuleId rule, const std::string &while_source,
                                                  bool allow_a, bool allow_g) {
  // The "w" keeps these keys apart from frame_scanner's, which start with the rule number. Rule 12
  // with only `\A` allowed and the source "^>" gives "w12A-^>".
  std::string key =
      "w" + std::to_string(rule) + (allow_a ? "A" : "-") + (allow_g ? "G" : "-") + while_source;
  auto it = dynamic_scanners_.find(key);
  if (it == dynamic_scanners_.end()) {
    if (dynamic_scanners_.size() > 512)
      dynamic_scanners_.clear();
    auto built = std::make_unique<RuleScanner>();
    built->scanner = std::make_unique<Scanner>(
        std::vector<std::string>{restrict_anchors(while_source, allow_a, allow_g)});
    built->rules = {kEndPattern};
    it = dynamic_scanners_.emplace(std::move(key), std::move(built)).first;
  }
  return *it->second;
}

} // namespace textmate::detail
