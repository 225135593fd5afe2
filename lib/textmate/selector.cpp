/*
 * Parses selector text into SelectorNode trees and tests them against a scope stack. Parser keeps
 * one token of lookahead, read first by its constructor, and descends from alternatives() through
 * parse_or and parse_and to parse_operand; so "-" binds tightest, then "&" or mere adjacency, then
 * "|". For matching, node_matches walks the tree and hands each path to match_prefix, which
 * searches from the innermost scope outwards and backtracks.
 */
#include "lib/textmate/selector.h"

#include "lib/ascii/ascii.h"

namespace textmate {
namespace {

bool is_name_char(char c) {
  return ascii::is_alphanumeric(c) || c == '_' || c == '.' || c == ':' || c == '*' || c == '+' ||
         c == '-' || static_cast<unsigned char>(c) >= 0x80;
}

// A recursive-descent reader over the selector text.
class Parser {
public:
  explicit Parser(std::string_view text) : text_(text) { advance(); }

  std::vector<SelectorAlternative> alternatives() {
    std::vector<SelectorAlternative> out;
    while (!token_.empty()) {
      SelectorAlternative alt;
      if (token_ == "L:" || token_ == "R:") {
        alt.priority = token_ == "L:" ? SelectorAlternative::Priority::Left
                                      : SelectorAlternative::Priority::Right;
        advance();
      }
      // A part that fails to parse is dropped and ends the reading, but the alternatives already
      // in `out` are kept.
      if (!parse_or(false, alt.node))
        break;
      out.push_back(std::move(alt));
      if (token_ != ",")
        break;
      advance();
    }
    return out;
  }

private:
  bool starts_operand() const {
    return token_ == "-" || token_ == "(" || (!token_.empty() && is_name_char(token_[0]));
  }

  // Inside parentheses a comma acts like "|"; at the top level it is left for alternatives() to
  // split on.
  bool parse_or(bool commas_join, SelectorNode &out) {
    SelectorNode first;
    if (!parse_and(first))
      return false;
    out = std::move(first);
    while (token_ == "|" || (commas_join && token_ == ",")) {
      advance();
      SelectorNode next;
      if (!parse_and(next))
        return false;
      // Wraps only once, so "a | b | c" becomes one Or with three items rather than nested pairs.
      if (out.kind != SelectorNode::Kind::Or) {
        SelectorNode group;
        group.kind = SelectorNode::Kind::Or;
        group.items.push_back(std::move(out));
        out = std::move(group);
      }
      out.items.push_back(std::move(next));
    }
    return true;
  }

  bool parse_and(SelectorNode &out) {
    std::vector<SelectorNode> items;
    while (true) {
      if (token_ == "&") {
        advance();
        continue;
      }
      if (!starts_operand())
        break;
      SelectorNode item;
      if (!parse_operand(item))
        return false;
      items.push_back(std::move(item));
    }
    if (items.empty())
      return false;
    if (items.size() == 1) {
      out = std::move(items[0]);
    } else {
      out.kind = SelectorNode::Kind::And;
      out.items = std::move(items);
    }
    return true;
  }

  // The "-" negates the next operand only, but a whole path is one operand: "a - b c" excludes the
  // path "b c".
  bool parse_operand(SelectorNode &out) {
    if (token_ == "-") {
      advance();
      SelectorNode inner;
      if (!parse_operand(inner))
        return false;
      out.kind = SelectorNode::Kind::Not;
      out.items.push_back(std::move(inner));
      return true;
    }
    if (token_ == "(") {
      advance();
      if (!parse_or(true, out) || token_ != ")")
        return false;
      advance();
      return true;
    }
    out.kind = SelectorNode::Kind::Path;
    bool child = false;
    // "-" counts as a name character, so it must be ruled out here or an exclusion would be read
    // as a name.
    while (!token_.empty() && token_ != "-" && (is_name_char(token_[0]) || token_ == ">")) {
      if (token_ == ">") {
        child = true;
      } else {
        if (token_ == "L:" || token_ == "R:")
          break;
        out.path.names.emplace_back(token_);
        // A ">" before the first name has no parent to bind to and is ignored; "a > b" gives
        // {false, true}.
        out.path.child.push_back(child && out.path.names.size() > 1);
        child = false;
      }
      advance();
    }
    return !out.path.names.empty();
  }

  // An empty token marks the end of the text. Tokens are views into text_, which must outlive the
  // parser.
  void advance() {
    while (pos_ < text_.size() && ascii::is_white_space(text_[pos_]))
      ++pos_;
    if (pos_ >= text_.size()) {
      token_ = {};
      return;
    }
    auto rest = text_.substr(pos_);
    // Tested before names, as ":" is a name character and "L:source" would otherwise be one name.
    if (rest.size() >= 2 && (rest[0] == 'L' || rest[0] == 'R') && rest[1] == ':') {
      token_ = rest.substr(0, 2);
    } else if (rest[0] == '-' || !is_name_char(rest[0])) {
      // A "-" is an operator only at the start of a token; within a name, as in
      // "bad-angle-bracket", the loop below keeps it.
      token_ = rest.substr(0, 1);
    } else {
      std::size_t n = 1;
      while (n < rest.size() && is_name_char(rest[n]))
        ++n;
      token_ = rest.substr(0, n);
    }
    pos_ += token_.size();
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view token_;
};

// Matches names[0..count) of the path against scopes[0..limit), with the
// last of them at scopes[limit-1] when `anchored`.
bool match_prefix(const SelectorPath &path, std::size_t count, ScopeSpan scopes, std::size_t limit,
                  bool anchored) {
  // No names left to place means success, so an empty path matches every stack.
  if (count == 0)
    return true;
  std::size_t i = count - 1;
  // `at` is already lowered inside the body, so passing it on as the limit leaves only scopes
  // outside this one. For "source string" on {source.x, string.y, constant.z}, "string" fits at 1
  // and "source" is sought in [0, 1).
  for (std::size_t at = limit; at-- > 0;) {
    if (scope_name_matches(path.names[i], scopes[at])) {
      bool child = path.child[i];
      if (i == 0)
        return true;
      if (child) {
        // The parent must sit right above; try that one place only.
        if (match_prefix(path, i, scopes, at, true))
          return true;
      } else if (match_prefix(path, i, scopes, at, false)) {
        return true;
      }
    }
    if (anchored)
      return false;
  }
  return false;
}

} // namespace

std::vector<SelectorAlternative> parse_selector(std::string_view text) {
  return Parser(text).alternatives();
}

bool scope_name_matches(std::string_view name, std::string_view scope) {
  if (name.find('*') == std::string_view::npos) {
    return scope.size() >= name.size() && scope.compare(0, name.size(), name) == 0 &&
           (scope.size() == name.size() || scope[name.size()] == '.');
  }
  // Part by part, "*" standing for any one part.
  while (!name.empty()) {
    // The scope may have more parts than the name but not fewer: "a.*.*.c" fails on "a.b.c", whose
    // parts run out before the last "c".
    if (scope.empty())
      return false;
    auto np = name.find('.');
    auto sp = scope.find('.');
    auto n = name.substr(0, np);
    auto s = scope.substr(0, sp);
    if (n != "*" && n != s)
      return false;
    name = np == std::string_view::npos ? std::string_view{} : name.substr(np + 1);
    scope = sp == std::string_view::npos ? std::string_view{} : scope.substr(sp + 1);
  }
  return true;
}

bool path_matches(const SelectorPath &path, ScopeSpan scopes) {
  return match_prefix(path, path.names.size(), scopes, scopes.size(), false);
}

bool path_matches_at_end(const SelectorPath &path, ScopeSpan scopes) {
  return match_prefix(path, path.names.size(), scopes, scopes.size(), true);
}

bool node_matches(const SelectorNode &node, ScopeSpan scopes) {
  switch (node.kind) {
  case SelectorNode::Kind::Path:
    return path_matches(node.path, scopes);
  case SelectorNode::Kind::Not:
    // Relies on a Not node having an operand, which parse_operand ensures.
    return !node_matches(node.items[0], scopes);
  case SelectorNode::Kind::And:
    for (auto &item : node.items) {
      if (!node_matches(item, scopes))
        return false;
    }
    return true;
  case SelectorNode::Kind::Or:
    for (auto &item : node.items) {
      if (node_matches(item, scopes))
        return true;
    }
    return false;
  }
  return false;
}

} // namespace textmate
