// A colour theme in the format of VS Code themes, resolved into styles: each
// style names a foreground, a background and a font style of the theme.
#pragma once

#include "lib/textmate/scope.h"
#include "lib/textmate/selector.h"
#include "lib/textmate/value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textmate {

// Font style bits; 0 is the plain font.
enum FontStyle : std::uint8_t {
  kBold = 1,
  kItalic = 2,
  kUnderline = 4,
  kStrikethrough = 8,
};

struct Style {
  std::uint16_t foreground = 0; // index into Theme::foregrounds(); 0 is the default
  std::uint16_t background = 0; // index into Theme::backgrounds(); 0 is the default
  std::uint8_t font = 0;        // FontStyle bits
  bool operator==(const Style &) const = default;
};

class Theme {
public:
  // Reads "colors" (editor.foreground and editor.background) and
  // "tokenColors" of a theme. Colours that are not #rgb, #rgba, #rrggbb or
  // #rrggbbaa, and selectors that do not read, are left out.
  static Theme from_value(std::string name, bool dark, const Value &value);

  const std::string &name() const { return name_; }
  bool dark() const { return dark_; }

  // Distinct colours as lower-case #rrggbb or #rrggbbaa, the default first.
  const std::vector<std::string> &foregrounds() const { return foregrounds_; }
  const std::vector<std::string> &backgrounds() const { return backgrounds_; }
  // The font styles the theme's rules set, in the order first met.
  const std::vector<std::uint8_t> &font_styles() const { return font_styles_; }
  // The colours each rule gives text, as indices into foregrounds() and
  // backgrounds(): a rule that sets no foreground or no background leaves the
  // default, 0. One pair per rule that sets a colour, in rule order (a rule
  // with several selectors counts once per selector).
  std::vector<Style> rule_colors() const;

  // The style of `node`, the innermost scope of `path` (outermost first),
  // given the style of its parent path: the most specific rule whose
  // selector ends at this scope overrides what it sets, each property on
  // its own; equal specificity goes to the later rule.
  Style resolve(const Style &parent, const ScopeNode &node, ScopeSpan path) const;

private:
  struct Rule {
    SelectorPath target;
    std::vector<SelectorNode> exclusions;
    int foreground = -1; // palette index, -1 when unset
    int background = -1;
    int font = -1;
    int order = 0;
  };

  void add_rule(const SelectorNode &node, const Rule &settings);
  void index_rules();

  std::string name_;
  bool dark_ = false;
  std::vector<std::string> foregrounds_;
  std::vector<std::string> backgrounds_;
  std::vector<std::uint8_t> font_styles_;
  std::vector<Rule> rules_;
  // Rules by the first part of the scope name their selector ends with.
  std::unordered_map<std::string, std::vector<std::uint32_t>> by_first_part_;
  std::vector<std::uint32_t> wildcard_rules_;
};

// Normalises a CSS hex colour to lower-case #rrggbb or #rrggbbaa; empty when
// the text is not one.
std::string normalize_color(std::string_view text);

} // namespace textmate
