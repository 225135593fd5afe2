/*
 * Turns a sequence of styled pieces of text into one HTML block, appended to the caller's string.
 * Each piece is reduced to a list of class names, and a new span starts only when that list
 * differs from the one of the open span. At most one span is open at a time, so spans never nest.
 * Call finish once, after the last piece.
 */
#include "lib/textmate/html_writer.h"

#include "lib/html/escape.h"
#include "lib/textmate/class_names.h"

namespace textmate {
namespace {

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Only a background or a line drawn under or through the text shows on
// white space.
bool shows_on_blank(const Style &s) {
  return s.background != 0 || (s.font & (kUnderline | kStrikethrough)) != 0;
}

} // namespace

// The output string is held by reference and must outlive the writer. With the prefix "p-", the
// two theme prefixes become "p-l-" and "p-d-".
HtmlWriter::HtmlWriter(std::string &out, std::string_view prefix)
    : out_(out), light_prefix_(std::string(prefix) + std::string(kLightMarker)),
      dark_prefix_(std::string(prefix) + std::string(kDarkMarker)) {
  out_ += "<pre class=\"";
  out_ += block_class_name(prefix);
  for (auto *p : {&light_prefix_, &dark_prefix_}) {
    out_ += ' ';
    append_foreground_class(out_, *p, 0);
    out_ += ' ';
    append_background_class(out_, *p, 0);
  }
  out_ += "\"><code>";
}

void HtmlWriter::add(std::string_view text, const Style &light, const Style &dark) {
  if (text.empty())
    return;
  if (is_blank(text) && !shows_on_blank(light) && !shows_on_blank(dark)) {
    html::append_escaped(out_, text, html::Escape::Text); // inside whatever span is open
    return;
  }
  // Builds the class list for this piece. Foreground 2 in both themes with italics in the light
  // one gives "p-l-2 p-d-2 p-l-i p-d-n"; all defaults give an empty list, which means no span.
  scratch_.clear();
  auto pair = [&](auto append, unsigned l, unsigned d) {
    if (!scratch_.empty())
      scratch_ += ' ';
    append(scratch_, light_prefix_, l);
    scratch_ += ' ';
    append(scratch_, dark_prefix_, d);
  };
  if (light.foreground != 0 || dark.foreground != 0)
    pair(append_foreground_class, light.foreground, dark.foreground);
  if (light.background != 0 || dark.background != 0)
    pair(append_background_class, light.background, dark.background);
  if (light.font != 0 || dark.font != 0) {
    pair([](std::string &o, std::string_view p,
            unsigned f) { append_font_class(o, p, static_cast<std::uint8_t>(f)); },
         light.font, dark.font);
  }
  // Equal lists extend the open span, also across blanks written since, as those leave current_
  // alone.
  if (scratch_ != current_) {
    close_span();
    if (!scratch_.empty())
      open_span(scratch_);
  }
  html::append_escaped(out_, text, html::Escape::Text);
}

void HtmlWriter::add_plain(std::string_view text) {
  add(text, Style{}, Style{});
}

void HtmlWriter::open_span(const std::string &classes) {
  out_ += "<span class=\"";
  out_ += classes;
  out_ += "\">";
  current_ = classes;
}

void HtmlWriter::close_span() {
  // An empty current_ stands for no open span, which holds because open_span is only called with a
  // non-empty list.
  if (current_.empty())
    return;
  out_ += "</span>";
  current_.clear();
}

void HtmlWriter::finish() {
  close_span();
  out_ += "</code></pre>\n";
}

} // namespace textmate
