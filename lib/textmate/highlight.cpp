/*
 * Turns source text into themed HTML or into lists of scoped tokens, one line at a time. Names are
 * looked up first, so a bad theme or language ends the call before any output is built. Text in a
 * plain language skips the tokenizer. Otherwise one tokenizer and one scope pool serve the whole
 * text, and for HTML each token's scope path is resolved to a light and a dark style through a
 * cache keyed by scope node id.
 */
#include "lib/textmate/highlight.h"

#include "lib/textmate/html_writer.h"
#include "lib/textmate/theme.h"
#include "lib/textmate/tokenizer.h"

#include <algorithm>
#include <array>
#include <optional>

namespace textmate {
namespace {

// Calls `each(line)` for every line of `text` without its line break ("\n"
// or "\r\n"), and `each_break(text)` for every break.
template <class Line, class Break>
void for_each_line(std::string_view text, Line each, Break each_break) {
  while (!text.empty()) {
    auto newline = text.find('\n');
    // Without a newline `find` gives npos, and `substr` then takes all the remaining text as the
    // last line.
    auto line = text.substr(0, newline);
    std::string_view brk;
    if (newline != std::string_view::npos) {
      brk = text.substr(newline, 1);
      // For "a\r\nb" the newline is at 2: the line shrinks to "a" and the break becomes the 2
      // bytes from 1. A "\r" with no "\n" after it stays in the line.
      if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
        brk = text.substr(newline - 1, 2);
      }
    }
    each(line);
    // No break means the text is used up. Text that ends in a break leaves the loop at its
    // condition instead, so "a\n" gives one line and one break, with no empty line after it.
    if (brk.empty())
      return;
    each_break(brk);
    text.remove_prefix(newline + 1);
  }
}

// The language's grammar, or nothing for plain text.
std::expected<std::optional<std::shared_ptr<detail::CompiledGrammar>>, Error>
find_grammar(const Registry &registry, std::string_view language, bool plain_fallback) {
  if (is_plain_language(language))
    return std::nullopt;
  const LanguageInfo *info = registry.find_language(language);
  if (!info) {
    // With the fallback, an unknown language is handled like plain text; a known one whose grammar
    // fails to load is still an error.
    if (plain_fallback)
      return std::nullopt;
    return std::unexpected(Error{Error::Kind::LanguageNotFound, std::string(language)});
  }
  auto grammar = registry.grammar(*info);
  if (!grammar)
    return std::unexpected(grammar.error());
  return *grammar;
}

// What a highlighting call names, found in the order its failures are
// reported: the light theme, the dark theme, then the language.
struct Names {
  std::shared_ptr<const Theme> light;
  std::shared_ptr<const Theme> dark;
  std::optional<std::shared_ptr<detail::CompiledGrammar>> grammar; // nothing: plain text
};

std::expected<Names, Error> look_up(const Registry &registry, std::string_view language,
                                    std::string_view light_theme, std::string_view dark_theme,
                                    const HighlightOptions &options) {
  auto light = registry.theme(light_theme);
  if (!light)
    return std::unexpected(light.error());
  auto dark = registry.theme(dark_theme);
  if (!dark)
    return std::unexpected(dark.error());
  auto grammar = find_grammar(registry, language, options.plain_fallback);
  if (!grammar)
    return std::unexpected(grammar.error());
  return Names{std::move(*light), std::move(*dark), std::move(*grammar)};
}

// Styles of scope paths for both themes, resolved once per path.
class StyleCache {
public:
  // Only pointers are kept, so both themes must outlive the cache.
  StyleCache(const Theme &light, const Theme &dark) : themes_{&light, &dark} {}

  // Entries are indexed by node id, so one cache must serve nodes of a single pool. The reference
  // points into `styles_`, which a later call may reallocate: use it before calling again.
  const std::array<Style, 2> &get(const ScopeNode *node) {
    if (node->id < known_.size() && known_[node->id])
      return styles_[node->id];
    // A root node starts from default styles; any other inherits from its parent, which is
    // resolved first by recursion.
    std::array<Style, 2> parent{};
    if (node->parent)
      parent = get(node->parent);
    // `path_` is shared with the recursive call above, so it can be filled only after that call
    // returns.
    path_.clear();
    for (auto *n = node; n; n = n->parent)
      path_.push_back(n->name);
    // The walk goes from the node up to the root; reversing puts the outermost scope first.
    std::reverse(path_.begin(), path_.end());
    std::array<Style, 2> resolved;
    for (int t = 0; t < 2; ++t)
      resolved[t] = themes_[t]->resolve(parent[t], *node, path_);
    // Ids need not arrive in order: with size 2 and id 5 both vectors grow to 6, and 2 to 4 stay
    // marked unknown.
    if (known_.size() <= node->id) {
      known_.resize(node->id + 1, false);
      styles_.resize(node->id + 1);
    }
    known_[node->id] = true;
    styles_[node->id] = resolved;
    return styles_[node->id];
  }

private:
  std::array<const Theme *, 2> themes_;
  std::vector<bool> known_;
  std::vector<std::array<Style, 2>> styles_;
  std::vector<std::string_view> path_;
};

} // namespace

// The comparison is exact, so "Text" or an empty name is not plain and goes to the registry.
bool is_plain_language(std::string_view name) {
  return name == "plain" || name == "text" || name == "txt" || name == "plaintext";
}

std::expected<void, Error> check_highlight_names(const Registry &registry,
                                                 std::string_view language,
                                                 std::string_view light_theme,
                                                 std::string_view dark_theme,
                                                 const HighlightOptions &options) {
  // Uses the same lookup as `highlight_html`, so both report the same first failure for the same
  // arguments.
  if (auto found = look_up(registry, language, light_theme, dark_theme, options); !found)
    return std::unexpected(found.error());
  return {};
}

std::expected<std::string, Error> highlight_html(const Registry &registry, std::string_view code,
                                                 std::string_view language,
                                                 std::string_view light_theme,
                                                 std::string_view dark_theme,
                                                 const HighlightOptions &options) {
  auto found = look_up(registry, language, light_theme, dark_theme, options);
  if (!found)
    return std::unexpected(found.error());
  // `found` owns the themes that the style cache points to, so it has to live until the output is
  // done.
  const Names &names = *found;

  std::string out;
  // Only a first guess at the size, 3128 bytes for 1000 of code; the string still grows when
  // needed.
  out.reserve(code.size() * 3 + 128);
  HtmlWriter writer(out, options.class_prefix);
  auto add_break = [&](std::string_view brk) { writer.add_plain(brk); };
  if (!names.grammar) {
    for_each_line(
        code, [&](std::string_view line) { writer.add_plain(line); }, add_break);
    writer.finish();
    return out;
  }

  ScopePool pool;
  Tokenizer tokenizer(*names.grammar, pool);
  StyleCache styles(*names.light, *names.dark);
  std::vector<Token> tokens;
  for_each_line(
      code,
      [&](std::string_view line) {
        tokenizer.tokenize_line(line, tokens);
        for (auto &t : tokens) {
          auto &pair = styles.get(t.scopes);
          // Token offsets are bytes within the line: begin 4 and end 7 give the 3 bytes from 4.
          // Index 0 is the light style, 1 the dark.
          writer.add(line.substr(t.begin, t.end - t.begin), pair[0], pair[1]);
        }
      },
      add_break);
  writer.finish();
  return out;
}

std::expected<std::vector<std::vector<ScopedToken>>, Error>
tokenize_scopes(const Registry &registry, std::string_view language, std::string_view text) {
  // No fallback here: an unknown language is an error, while the plain names still give an empty
  // optional.
  auto grammar = find_grammar(registry, language, false);
  if (!grammar)
    return std::unexpected(grammar.error());
  std::vector<std::vector<ScopedToken>> lines;
  if (!*grammar) {
    for_each_line(
        text,
        [&](std::string_view line) {
          // A plain line, even an empty one, becomes a single token without scopes.
          lines.push_back({{std::string(line), {}}});
        },
        [](std::string_view) {});
    return lines;
  }
  ScopePool pool;
  Tokenizer tokenizer(**grammar, pool);
  std::vector<Token> tokens;
  for_each_line(
      text,
      [&](std::string_view line) {
        tokenizer.tokenize_line(line, tokens);
        auto &out = lines.emplace_back();
        // `tokens` is reused for the next line, so its contents are copied out here.
        for (auto &t : tokens)
          out.push_back(
              {std::string(line.substr(t.begin, t.end - t.begin)), scope_names(t.scopes)});
      },
      [](std::string_view) {});
  return lines;
}

} // namespace textmate
