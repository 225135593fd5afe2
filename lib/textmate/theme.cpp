/*
 * Reads a theme into palettes and a flat list of rules, then answers which style a scope gets.
 * Theme::from_value fills the default colours first, then turns each scoped entry into one rule
 * per selector alternative, and indexes the rules last. Rules and styles refer to colours by
 * palette index, with 0 for the default and, in rules only, -1 for a property left unset.
 * resolve() changes nothing in the theme: it starts from the parent's style and lets the
 * best-ranked rule replace each property separately.
 */
#include "lib/textmate/theme.h"

#include "lib/ascii/ascii.h"

#include <algorithm>
#include <tuple>

namespace textmate {
namespace {

// Returns -1 both for a missing colour and for one that does not normalize, so "inherit" acts as
// if the property were absent. A colour already in the palette keeps its index: "#ABC" and
// "#aabbcc" share one entry.
int palette_index(std::vector<std::string> &palette, const std::string *text) {
  if (!text)
    return -1;
  std::string color = normalize_color(*text);
  if (color.empty())
    return -1;
  auto it = std::find(palette.begin(), palette.end(), color);
  if (it != palette.end())
    return static_cast<int>(it - palette.begin());
  palette.push_back(color);
  return static_cast<int>(palette.size() - 1);
}

// "bold italic", "underline", "" or "normal" to FontStyle bits; -1 for a
// value that names nothing known.
int parse_font_style(std::string_view text) {
  int bits = 0;
  // An empty or blank text counts as known and gives 0, which sets the plain font, whereas -1
  // would leave the parent's font in place. Unknown words are skipped: "bold foo" still gives
  // kBold, but "foo" alone gives -1.
  bool known = text.find_first_not_of(' ') == std::string_view::npos;
  while (!text.empty()) {
    auto space = text.find(' ');
    auto word = text.substr(0, space);
    if (word == "bold")
      bits |= kBold, known = true;
    else if (word == "italic")
      bits |= kItalic, known = true;
    else if (word == "underline")
      bits |= kUnderline, known = true;
    else if (word == "strikethrough")
      bits |= kStrikethrough, known = true;
    else if (word == "normal" || word == "regular")
      known = true;
    if (space == std::string_view::npos)
      break;
    text.remove_prefix(space + 1);
  }
  return known ? bits : -1;
}

std::string_view first_part(std::string_view scope) {
  return scope.substr(0, scope.find('.'));
}

// Accepts a string or an array of strings, each of which may list several selectors: "a, b" gives
// "a" and " b". Blank pieces are dropped, and array items that are not strings are ignored.
// `scope` must not be null.
std::vector<std::string> selector_texts(const Value *scope) {
  std::vector<std::string> out;
  auto split = [&](const std::string &text) {
    std::size_t start = 0;
    // `start` may equal the size after a trailing comma; substr then gives an empty piece, which
    // is dropped before the loop ends.
    while (start <= text.size()) {
      auto comma = text.find(',', start);
      auto piece =
          text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      if (piece.find_first_not_of(" \t\n") != std::string::npos)
        out.push_back(piece);
      if (comma == std::string::npos)
        break;
      start = comma + 1;
    }
  };
  if (auto *text = scope->as_string()) {
    split(*text);
  } else if (auto *items = scope->as_array()) {
    for (auto &item : *items) {
      if (auto *text = item.as_string())
        split(*text);
    }
  }
  return out;
}

} // namespace

std::string normalize_color(std::string_view text) {
  if (text.empty() || text[0] != '#')
    return {};
  auto hex = text.substr(1);
  if (!std::all_of(hex.begin(), hex.end(), [](char c) { return ascii::is_hex_digit(c); }))
    return {};
  std::string out = "#";
  // The short forms double each digit, so "#ABC" becomes "#aabbcc" and "#abcd" becomes
  // "#aabbccdd". Other lengths, such as a lone "#" with no digits, give an empty string.
  if (hex.size() == 3 || hex.size() == 4) {
    for (char c : hex)
      out.append(2, ascii::to_lower(c));
  } else if (hex.size() == 6 || hex.size() == 8) {
    out += ascii::to_lower(hex);
  } else {
    return {};
  }
  return out;
}

Theme Theme::from_value(std::string name, bool dark, const Value &value) {
  Theme theme;
  theme.name_ = std::move(name);
  theme.dark_ = dark;

  const Value *colors = value.find("colors");
  std::string fg = colors ? normalize_color(colors->find_string("editor.foreground")
                                                ? *colors->find_string("editor.foreground")
                                                : "")
                          : "";
  std::string bg = colors ? normalize_color(colors->find_string("editor.background")
                                                ? *colors->find_string("editor.background")
                                                : "")
                          : "";
  const Value *token_colors = value.find("tokenColors");
  if (!token_colors)
    token_colors = value.find("settings");
  const Value::Array empty;
  const Value::Array &entries =
      token_colors && token_colors->as_array() ? *token_colors->as_array() : empty;

  // An entry without a scope holds the defaults when the editor colours
  // leave them out.
  for (auto &entry : entries) {
    const Value *settings = entry.find("settings");
    if (entry.find("scope") || !settings)
      continue;
    // The first scopeless entry with a readable colour wins; one that does not normalize leaves
    // `fg` empty, so a later entry can still fill it.
    if (fg.empty() && settings->find_string("foreground"))
      fg = normalize_color(*settings->find_string("foreground"));
    if (bg.empty() && settings->find_string("background"))
      bg = normalize_color(*settings->find_string("background"));
  }
  // The defaults must go in before any rule is read, since index 0 means the default in Style. A
  // rule that names the default colour then finds it there and gets 0 too.
  theme.foregrounds_.push_back(fg.empty() ? (dark ? "#d4d4d4" : "#000000") : fg);
  theme.backgrounds_.push_back(bg.empty() ? (dark ? "#1e1e1e" : "#ffffff") : bg);

  int order = 0;
  for (auto &entry : entries) {
    const Value *scope = entry.find("scope");
    const Value *settings = entry.find("settings");
    if (!scope || !settings)
      continue;
    Rule rule;
    // All selectors of one entry share this number, which settles ties in resolve(). Entries
    // skipped further down leave gaps, which do no harm because only the relative order counts.
    rule.order = order++;
    rule.foreground = palette_index(theme.foregrounds_, settings->find_string("foreground"));
    rule.background = palette_index(theme.backgrounds_, settings->find_string("background"));
    if (auto *font = settings->find_string("fontStyle"))
      rule.font = parse_font_style(*font);
    if (rule.foreground < 0 && rule.background < 0 && rule.font < 0)
      continue;
    // Lists each font style once; 0 and the unset -1 stay out, and theme_stylesheet() writes the
    // plain rule by itself.
    if (rule.font > 0 && std::find(theme.font_styles_.begin(), theme.font_styles_.end(),
                                   rule.font) == theme.font_styles_.end())
      theme.font_styles_.push_back(static_cast<std::uint8_t>(rule.font));
    for (auto &text : selector_texts(scope)) {
      for (auto &alt : parse_selector(text))
        theme.add_rule(alt.node, rule);
    }
  }
  theme.index_rules();
  return theme;
}

// Keeps the forms a theme rule can take: a path, optionally followed by
// exclusions, or alternatives of those.
std::vector<Style> Theme::rule_colors() const {
  std::vector<Style> colors;
  for (const Rule &rule : rules_) {
    if (rule.foreground < 0 && rule.background < 0)
      continue;
    colors.push_back({static_cast<std::uint16_t>(std::max(rule.foreground, 0)),
                      static_cast<std::uint16_t>(std::max(rule.background, 0)), 0});
  }
  return colors;
}

// Stores a copy of `settings` for each usable alternative. "variable - meta.import" becomes the
// target "variable" with the exclusion "meta.import". An And whose first item is not a path, or
// whose later items are not all exclusions, is dropped whole, and so is a bare Not, which has no
// target to index.
void Theme::add_rule(const SelectorNode &node, const Rule &settings) {
  switch (node.kind) {
  case SelectorNode::Kind::Path: {
    Rule rule = settings;
    rule.target = node.path;
    rules_.push_back(std::move(rule));
    return;
  }
  case SelectorNode::Kind::Or:
    for (auto &item : node.items)
      add_rule(item, settings);
    return;
  case SelectorNode::Kind::And: {
    if (node.items.empty() || node.items[0].kind != SelectorNode::Kind::Path)
      return;
    Rule rule = settings;
    rule.target = node.items[0].path;
    for (std::size_t i = 1; i < node.items.size(); ++i) {
      if (node.items[i].kind != SelectorNode::Kind::Not)
        return;
      rule.exclusions.push_back(node.items[i].items[0]);
    }
    rules_.push_back(std::move(rule));
    return;
  }
  case SelectorNode::Kind::Not:
    return;
  }
}

// Must run once, after the last add_rule(), because it records positions in rules_. The key comes
// from the innermost name of the selector: "source.json string" is filed under "string".
void Theme::index_rules() {
  for (std::uint32_t i = 0; i < rules_.size(); ++i) {
    auto part = first_part(rules_[i].target.names.back());
    if (part == "*")
      wildcard_rules_.push_back(i);
    else
      by_first_part_[std::string(part)].push_back(i);
  }
}

Style Theme::resolve(const Style &parent, const ScopeNode &node, ScopeSpan path) const {
  using Rank = std::tuple<int, int, int>;
  // Each property keeps its own best rank, so one rule can supply the colour and another the font.
  // The starting rank is below any real one, as a real rank has at least one part.
  Rank best_fg{-1, -1, -1}, best_bg{-1, -1, -1}, best_font{-1, -1, -1};
  Style style = parent;

  auto consider = [&](const Rule &rule) {
    if (!scope_name_matches(rule.target.names.back(), node.name) ||
        !path_matches_at_end(rule.target, path))
      return;
    for (auto &exclusion : rule.exclusions) {
      if (node_matches(exclusion, path))
        return;
    }
    auto &last = rule.target.names.back();
    int parts = static_cast<int>(std::count(last.begin(), last.end(), '.')) + 1;
    // Compared left to right: dotted parts of the last name, then names in the selector, then
    // order in the theme. For a string inside source.json, "source.json string" ranks (1, 2, n)
    // and beats a later plain "string" at (1, 1, n). Equal ranks come from the same entry and so
    // carry the same settings, which makes the strict comparison enough.
    Rank rank{parts, static_cast<int>(rule.target.names.size()), rule.order};
    if (rule.foreground >= 0 && rank > best_fg) {
      best_fg = rank;
      style.foreground = static_cast<std::uint16_t>(rule.foreground);
    }
    if (rule.background >= 0 && rank > best_bg) {
      best_bg = rank;
      style.background = static_cast<std::uint16_t>(rule.background);
    }
    if (rule.font >= 0 && rank > best_font) {
      best_font = rank;
      style.font = static_cast<std::uint8_t>(rule.font);
    }
  };

  // Only rules filed under the scope's first part, plus the wildcard ones, are tried. The visiting
  // order does not affect the result, since the rank includes the rule's order.
  if (auto it = by_first_part_.find(std::string(first_part(node.name)));
      it != by_first_part_.end()) {
    for (auto i : it->second)
      consider(rules_[i]);
  }
  for (auto i : wildcard_rules_)
    consider(rules_[i]);
  return style;
}

} // namespace textmate
