// Writes highlighted code as classed HTML for a light and a dark theme:
//
//   <pre class="P-code P-l-0 P-l-bg0 P-d-0 P-d-bg0"><code>…</code></pre>
//
// where P is the caller's prefix. The block carries each theme's default
// colours; a token carries, for each style property that differs from the
// default in either theme, the classes of both themes, so that the dark
// rules, which come later in the stylesheet, replace the light ones.
#pragma once

#include "lib/textmate/theme.h"

#include <string>
#include <string_view>

namespace textmate {

class HtmlWriter {
public:
  // Appends to `out`; writes the opening tags at once.
  HtmlWriter(std::string &out, std::string_view prefix);

  // Appends `text` (escaped) with the pair of styles.
  void add(std::string_view text, const Style &light, const Style &dark);
  // Appends text that has no style of its own.
  void add_plain(std::string_view text);
  // Writes the closing tags and a line break.
  void finish();

private:
  void open_span(const std::string &classes);
  void close_span();

  std::string &out_;
  std::string light_prefix_;
  std::string dark_prefix_;
  std::string current_; // the classes of the open span, empty when none
  std::string scratch_;
};

} // namespace textmate
