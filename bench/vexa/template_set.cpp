/*
 * Generates template sources by repeating a fixed table of line shapes. make_template_set numbers
 * the templates, make_body wraps the lines of one in a component definition and a content block,
 * and substitute puts the line number into each shape. The output depends on nothing but the two
 * counts, so runs compile the same text.
 */
#include "bench/vexa/template_set.h"

#include <array>
#include <string_view>

namespace vexa::bench {
namespace {

// Line shapes cycled through a template body; {n} is replaced by a counter.
constexpr std::array<std::string_view, 16> shapes = {
    "<p class=\"lead\">{{ page.title | upper }} &mdash; {{ site.name }}</p>",
    "{% for post in collections.posts | sort(attribute=\"date\") %}",
    "  <li><a href=\"{{ post.url }}\">{{ post.title ~ \" (\" ~ loop.index ~ \")\" }}</a></li>",
    "{% endfor %}",
    "{% if page.draft and not site.show_drafts %}<em>draft {n}</em>{% elif page.tags %}",
    "  {{ page.tags | join(separator=\", \") }}{% else %}none{% endif %}",
    "<div>{{ t(key=\"nav.home\", count=page.number + {n}) }}</div>",
    "{% set total = [x.weight * 2 for x in page.items if x.weight > {n}] | length %}",
    "{{ <ui.badge label=\"n{n}\" count={total} {...page.badge} /> }}",
    "{% <ui.card title={page.title}> %}card body {n} {{ page.summary | truncate(length=80) }}"
    "{% </ui.card> %}",
    "<span>{{ page.meta?.author if page.meta else \"anonymous\" }}</span>",
    "{# comment line {n} #}   plain text with some words in it, line {n}",
    "{% include \"partials/footer.html\" %}",
    "{{ {\"a\": 1, \"b\": [1, 2, {n}]} | json }} {{ items[1:{n}:2] }} {{ data[\"k{n}\"] }}",
    "{%- if loop_var is defined -%} {{ loop_var }} {%- endif -%}",
    "<footer>{{ site.copyright | default(value=\"(c) {n}\") | safe }}</footer>",
};

// Replaces each "{n}" in one pass: "n{n}" with 8 becomes "n8". substr shortens its result near the
// end of the shape, so the look-ahead cannot run past it. Other braces are copied unchanged.
std::string substitute(std::string_view shape, int n) {
  std::string out;
  const std::string number = std::to_string(n);
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape.substr(i, 3) == "{n}") {
      out += number;
      // Skips two characters; the loop's own step skips the third.
      i += 2;
    } else {
      out += shape[i];
    }
  }
  return out;
}

// Templates 0, 4, 8 and so on have no parent; the rest extend the base layout. The index in the
// component's name keeps the names in a set distinct.
std::string make_body(int index, int lines) {
  std::string source;
  if (index % 4 != 0)
    source += "{% extends \"layouts/base.html\" %}\n";
  source += "{% component ui.card" + std::to_string(index) +
            "(title: string = \"x\", @page, ...rest) %}<div>{{ title }}{{ body }}</div>"
            "{% endcomponent %}\n";
  source += "{% block content %}\n";
  // Some shapes open a tag that a later one closes: the `for` in the second ends in the fourth,
  // the `if` in the fifth ends in the sixth. So `lines` modulo 16 must not be 2, 3 or 5, or the
  // block would end with a tag open. 500 leaves 4, just after `endfor`.
  for (int line = 0; line < lines; ++line) {
    source += substitute(shapes[static_cast<std::size_t>(line) % shapes.size()], line);
    source += '\n';
  }
  source += "{% endblock content %}\n";
  return source;
}

} // namespace

std::vector<SourceTemplate> make_template_set(int count, int lines) {
  std::vector<SourceTemplate> set;
  set.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i)
    set.push_back({"pages/page" + std::to_string(i) + ".html", make_body(i, lines)});
  return set;
}

} // namespace vexa::bench
