#include "lib/textmate/tokenizer.h"

#include "lib/ascii/ascii.h"
#include "lib/textmate/detail/grammar.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace textmate {
namespace {

using detail::CompiledGrammar;
using detail::kEndPattern;
using detail::kNoRule;
using detail::Rule;
using detail::RuleId;
using detail::ScanMatch;

// Scan steps allowed per line before the rest of the line is given up;
// ample for real code, and a stop for grammars that cycle.
constexpr int kMaxStepsPerLine = 4000;
// Captures retokenized inside captures, at most this deep.
constexpr int kMaxCaptureDepth = 8;

// Collects the tokens of a line; each produce() closes a token at `end`.
class LineTokens {
public:
  LineTokens(std::vector<Token> &out, std::size_t length) : out_(out), length_(length) {
    out_.clear();
  }
  void produce(const ScopeNode *scopes, std::size_t end) {
    end = std::min(end, length_);
    if (end <= last_)
      return;
    if (!out_.empty() && out_.back().scopes == scopes && out_.back().end == last_)
      out_.back().end = end;
    else
      out_.push_back(Token{last_, end, scopes});
    last_ = end;
  }

private:
  std::vector<Token> &out_;
  std::size_t length_; // the line without the line break tokenization adds
  std::size_t last_ = 0;
};

// Fills $n and ${n:/downcase} / ${n:/upcase} references of a scope name
// with captured text.
std::string resolve_name(std::string_view name, std::string_view line, const ScanMatch &m) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] != '$' || i + 1 >= name.size()) {
      out += name[i];
      continue;
    }
    std::size_t j = i + 1;
    bool braced = name[j] == '{';
    if (braced)
      ++j;
    std::size_t digits = j;
    while (j < name.size() && ascii::is_digit(name[j]))
      ++j;
    if (j == digits) {
      out += name[i];
      continue;
    }
    int group = std::stoi(std::string(name.substr(digits, j - digits)));
    std::string_view command;
    if (braced) {
      auto close = name.find('}', j);
      if (close == std::string_view::npos) {
        out += name[i];
        continue;
      }
      command = name.substr(j, close - j);
      j = close + 1;
    }
    std::string text;
    if (group < static_cast<int>(m.groups.size()) && m.groups[group].first >= 0) {
      auto [b, e] = m.groups[group];
      text = std::string(line.substr(b, e - b));
      text.erase(0, text.find_first_not_of('.'));
      if (text.find_first_not_of('.') == std::string::npos)
        text.clear();
    }
    if (command == ":/downcase")
      text = ascii::to_lower(text);
    else if (command == ":/upcase")
      text = ascii::to_upper(text);
    out += text;
    i = j - 1;
  }
  return out;
}

// Fills the \n back-references of an end pattern with the begin match's
// captured text, escaped.
std::string fill_back_references(std::string_view source, std::string_view line,
                                 const ScanMatch &m) {
  std::string out;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] != '\\' || i + 1 >= source.size()) {
      out += source[i];
      continue;
    }
    std::size_t j = i + 1;
    while (j < source.size() && ascii::is_digit(source[j]))
      ++j;
    if (j == i + 1) {
      out.append(source.substr(i, 2));
      ++i;
      continue;
    }
    int group = std::stoi(std::string(source.substr(i + 1, j - i - 1)));
    if (group < static_cast<int>(m.groups.size()) && m.groups[group].first >= 0) {
      auto [b, e] = m.groups[group];
      out += detail::escape_regex(line.substr(b, e - b));
    }
    i = j - 1;
  }
  return out;
}

} // namespace

struct Tokenizer::State {
  // State's own type, not the anonymous namespace's: g++ warns of a field
  // whose type has no linkage in a class that has linkage
  // (-Wsubobject-linkage) once this source is compiled inside a batch rather
  // than as a file of its own.
  struct Frame {
    RuleId rule;
    int enter_pos;  // where the rule began on this line, -1 on a later line
    int anchor_pos; // where \G matched when the rule opened, -1 when nowhere
    bool begin_captured_eol;
    std::string end_source; // the end (or while) pattern after back-references
    const ScopeNode *name_scopes;
    const ScopeNode *content_scopes;
  };

  std::shared_ptr<CompiledGrammar> grammar;
  std::unique_lock<std::mutex> lock;
  ScopePool &pool;
  std::vector<Frame> stack;
  bool first_line = true;
  std::uint64_t generation = 0;             // names the current line for scanner caches
  std::string line;                         // the current line with its line break
  std::vector<std::string_view> scope_list; // scratch for selector matching

  State(std::shared_ptr<CompiledGrammar> g, ScopePool &p)
      : grammar(std::move(g)), lock(grammar->mutex()), pool(p) {
    const ScopeNode *root = pool.push(nullptr, grammar->scope_name());
    stack.push_back(Frame{grammar->root(), -1, -1, false, {}, root, root});
  }

  const Rule &rule(RuleId id) const { return grammar->rule(id); }

  std::string name_of(const std::string &name, bool dynamic, std::string_view text,
                      const ScanMatch &m) {
    return dynamic ? resolve_name(name, text, m) : name;
  }

  // The earliest match among the top frame's patterns and the injections
  // that apply at its scopes.
  bool scan(std::string_view text, int pos, int anchor, bool first, const std::vector<Frame> &st,
            ScanMatch &out, RuleId &matched) {
    const Frame &top = st.back();
    bool allow_g = pos == anchor;
    auto &main = grammar->frame_scanner(top.rule, top.end_source, first, allow_g);
    bool found = main.scanner->find(text, pos, generation, out);
    if (found)
      matched = main.rules[out.pattern];
    if (grammar->injections().empty())
      return found;

    scope_list.clear();
    for (auto *n = top.content_scopes; n; n = n->parent)
      scope_list.push_back(n->name);
    std::reverse(scope_list.begin(), scope_list.end());
    ScanMatch best;
    RuleId best_rule = kNoRule;
    bool best_left = false;
    for (auto &injection : grammar->injections()) {
      if (!node_matches(injection.selector, scope_list))
        continue;
      auto &sc = grammar->frame_scanner(injection.container, {}, first, allow_g);
      ScanMatch m;
      if (!sc.scanner->find(text, pos, generation, m))
        continue;
      if (best_rule == kNoRule || m.begin() < best.begin()) {
        best = std::move(m);
        best_rule = sc.rules[best.pattern];
        best_left = injection.left;
      }
    }
    if (best_rule != kNoRule &&
        (!found || best.begin() < out.begin() || (best_left && best.begin() == out.begin()))) {
      out = std::move(best);
      matched = best_rule;
      return true;
    }
    return found;
  }

  void handle_captures(std::string_view text, const ScanMatch &m,
                       const std::vector<RuleId> &captures, const ScopeNode *base,
                       std::vector<Frame> &st, LineTokens &tokens, bool first, int depth) {
    if (captures.empty())
      return;
    struct Open {
      const ScopeNode *scopes;
      int end;
    };
    std::vector<Open> open;
    int max_end = m.end();
    std::size_t count = std::min(captures.size(), m.groups.size());
    for (std::size_t i = 0; i < count; ++i) {
      RuleId id = captures[i];
      auto [cb, ce] = m.groups[i];
      if (id == kNoRule || cb < 0 || ce <= cb)
        continue;
      if (cb > max_end)
        break;
      while (!open.empty() && open.back().end <= cb) {
        tokens.produce(open.back().scopes, open.back().end);
        open.pop_back();
      }
      const ScopeNode *parent = open.empty() ? base : open.back().scopes;
      tokens.produce(parent, cb);
      const Rule &cap = rule(id);
      const ScopeNode *named = pool.push(parent, name_of(cap.name, cap.name_dynamic, text, m));
      if (cap.retokenize != kNoRule && depth < kMaxCaptureDepth) {
        const ScopeNode *content =
            pool.push(named, name_of(cap.content_name, cap.content_dynamic, text, m));
        std::vector<Frame> nested = st;
        nested.push_back(Frame{cap.retokenize, cb, -1, false, {}, named, content});
        tokenize_range(text.substr(0, ce), first && cb == 0, cb, nested, tokens, false, depth + 1);
        tokens.produce(content, ce);
        continue;
      }
      if (named != parent)
        open.push_back(Open{named, ce});
    }
    while (!open.empty()) {
      tokens.produce(open.back().scopes, open.back().end);
      open.pop_back();
    }
  }

  // Checks the while patterns of the open begin/while rules, outermost
  // first; the first that fails closes its rule and all inside it.
  void check_while(std::string_view text, int &pos, int &anchor, bool &first,
                   std::vector<Frame> &st, LineTokens &tokens, int depth) {
    for (std::size_t i = 0; i < st.size(); ++i) {
      const Rule &r = rule(st[i].rule);
      if (r.kind != Rule::Kind::BeginWhile)
        continue;
      const std::string &source = st[i].end_source.empty() ? r.end : st[i].end_source;
      auto &sc = grammar->while_scanner(st[i].rule, source, first, pos == anchor);
      ScanMatch m;
      if (!sc.scanner->find(text, pos, generation, m)) {
        st.resize(i);
        return;
      }
      tokens.produce(st[i].content_scopes, m.begin());
      handle_captures(text, m, r.end_captures, st[i].content_scopes, st, tokens, first, depth);
      tokens.produce(st[i].content_scopes, m.end());
      anchor = m.end();
      if (m.end() > pos) {
        pos = m.end();
        first = false;
      }
    }
  }

  // Tokenizes text[pos..) with the stack `st`, which it updates.
  void tokenize_range(std::string_view text, bool first, int pos, std::vector<Frame> &st,
                      LineTokens &tokens, bool check_while_rules, int depth) {
    const int length = static_cast<int>(text.size());
    int anchor = st.back().begin_captured_eol ? 0 : -1;
    if (check_while_rules)
      check_while(text, pos, anchor, first, st, tokens, depth);
    if (st.empty()) // cannot happen for the root frame, which is never a while rule
      return;

    ScanMatch m;
    for (int steps = 0;; ++steps) {
      RuleId matched = kNoRule;
      if (steps >= kMaxStepsPerLine || !scan(text, pos, anchor, first, st, m, matched)) {
        tokens.produce(st.back().content_scopes, length);
        return;
      }
      const int begin = m.begin();
      const int end = m.end();
      const bool advanced = end > pos;

      if (matched == kEndPattern) {
        Frame popped = st.back();
        tokens.produce(popped.content_scopes, begin);
        handle_captures(text, m, rule(popped.rule).end_captures, popped.name_scopes, st, tokens,
                        first, depth);
        tokens.produce(popped.name_scopes, end);
        const bool popped_one = st.size() > 1;
        if (popped_one) {
          st.pop_back();
          // \G of the enclosing rule matches where it did before this rule
          // opened, not where this rule's begin match ended.
          anchor = popped.anchor_pos;
        }
        if (!advanced && popped.enter_pos == pos) {
          // Opened and closed at the same place: it would open again. Keep
          // it open and give up on the rest of the line.
          if (popped_one)
            st.push_back(std::move(popped));
          tokens.produce(st.back().content_scopes, length);
          return;
        }
      } else {
        const Rule &r = rule(matched);
        const ScopeNode *base = st.back().content_scopes;
        tokens.produce(base, begin);
        const ScopeNode *named = pool.push(base, name_of(r.name, r.name_dynamic, text, m));
        if (r.kind == Rule::Kind::Match) {
          handle_captures(text, m, r.captures, named, st, tokens, first, depth);
          tokens.produce(named, end);
          if (!advanced) {
            // Neither advancing nor opening a rule: the line cannot progress.
            if (st.size() > 1)
              st.pop_back();
            tokens.produce(st.back().content_scopes, length);
            return;
          }
        } else {
          st.push_back(Frame{matched, pos, anchor, end == length, {}, named, named});
          handle_captures(text, m, r.captures, named, st, tokens, first, depth);
          tokens.produce(named, end);
          anchor = end;
          st.back().content_scopes =
              pool.push(named, name_of(r.content_name, r.content_dynamic, text, m));
          if (r.end_has_backrefs)
            st.back().end_source = fill_back_references(r.end, text, m);
          if (!advanced && reenters(st)) {
            st.pop_back();
            tokens.produce(st.back().content_scopes, length);
            return;
          }
        }
      }
      if (advanced) {
        pos = end;
        first = false;
      }
    }
  }

  // True when the rule just pushed is already open at the same position.
  static bool reenters(const std::vector<Frame> &st) {
    const Frame &top = st.back();
    for (std::size_t i = st.size() - 1; i-- > 0;) {
      if (st[i].enter_pos != top.enter_pos)
        return false;
      if (st[i].rule == top.rule)
        return true;
    }
    return false;
  }
};

Tokenizer::Tokenizer(std::shared_ptr<detail::CompiledGrammar> grammar, ScopePool &pool)
    : state_(std::make_unique<State>(std::move(grammar), pool)) {}

Tokenizer::~Tokenizer() = default;

void Tokenizer::tokenize_line(std::string_view line, std::vector<Token> &out) {
  State &s = *state_;
  for (auto &frame : s.stack) {
    frame.enter_pos = -1;
    frame.anchor_pos = -1;
  }
  s.generation = s.grammar->next_generation();
  s.line.assign(line);
  s.line += '\n';
  LineTokens tokens(out, line.size());
  s.tokenize_range(s.line, s.first_line, 0, s.stack, tokens, true, 0);
  if (s.stack.empty()) // only a faulty grammar could close its root
    s.stack.push_back(State::Frame{s.grammar->root(), -1, -1, false, {}, nullptr, nullptr});
  s.first_line = false;
}

} // namespace textmate
