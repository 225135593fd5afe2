/*
 * Renders templates that call taxonomies() and taxonomy() on a site with two locales, only one of
 * which has taxonomies, and compares the text or the error. The fixture puts the resolved
 * taxonomies straight into the model, so no configuration or content is read. All cases render as
 * the same English blog post, which fixes the default locale and the relative root.
 */
#include "src/template/runtime/testing/template_site.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using site::taxonomy::ResolvedTaxonomy;
using testing::Runtime;
using testing::TemplateSite;

using testing::de;
using testing::en;

// The parse result is dereferenced unchecked, so the spelling must be a valid logical path.
files::TemplateName template_name(std::string_view spelling) {
  return files::TemplateName(*files::parse_logical_path(spelling));
}

// The name doubles as the path, which is why "tags" ends up at /tags/index.html. Terms get a name
// and otherwise empty fields, enough for counting them and reading their names.
ResolvedTaxonomy taxonomy(std::string name, std::vector<std::string> terms) {
  ResolvedTaxonomy resolved{.name = name,
                            .path = name,
                            .index_template = template_name("index.html"),
                            .term_template = template_name("term.html")};
  for (std::string &term : terms) {
    resolved.terms.push_back({std::move(term), {}, {}, {}});
  }
  return resolved;
}

// English has "tags" and "authors" (configured in that order); German has
// no taxonomies.
struct TaxonomySite {
  TaxonomySite() {
    site::taxonomy::ResolvedTaxonomies all;
    for (const char *name : {"tags", "authors"}) {
      all.taxonomies[en].emplace(name, taxonomy(name, {"rust"}));
      // Every taxonomy gets a counterpart table, though an empty one, beside its entry in the
      // taxonomies map.
      all.term_counterparts[en][name] = std::make_shared<site::taxonomy::CounterpartTable>();
    }
    // English has an empty prefix, so its URLs start directly with the taxonomy's path.
    all.locale_prefixes = {{en, ""}, {de, "de"}};
    // German has to be a known locale for locale='de' to resolve; having no taxonomies, it then
    // yields an empty list or the "no taxonomies are configured" error.
    site.inputs().locales = {en, de};
    site.model().taxonomies =
        std::make_shared<const site::taxonomy::ResolvedTaxonomies>(std::move(all));
  }
  TemplateSite site;
};

TEST(TaxonomyFunctions, ListAndFindTheLocaleTaxonomies) {
  const Runtime post{"en", "blog", "blog/post", "blog/post.html", "../", std::nullopt};
  // The first case expects authors before tags although the fixture adds tags first: the list
  // comes in name order, not insertion order. The relative URL "../tags/index.html" takes its
  // "../" from the root of the post.
  const struct {
    const char *source;
    const char *expected;
  } cases[] = {
      {"{% for t in taxonomies() %}{{ t.name }}:{{ t.url }}:{{ t.terms | length }};{% endfor %}",
       "authors:/authors/index.html:1;tags:/tags/index.html:1;"},
      {"{{ taxonomies(locale='de') | length }}", "0"},
      {"{% set t = taxonomy(name='tags') %}{{ t.relative_url }}|{{ t.term is defined }}|"
       "{{ t.terms[0].name }}",
       "../tags/index.html|false|rust"},
      {"{{ taxonomy(name='my tags') }}",
       "error: taxonomy name \"my tags\" must be a simple template identifier"},
      {"{{ taxonomy(name='genres') }}",
       "error: taxonomy \"genres\" was not found; available taxonomies: authors, tags"},
      {"{{ taxonomy(name='tags', locale='de') }}",
       "error: taxonomy \"tags\" was not found; no taxonomies are configured"},
      {"{{ taxonomies(name='tags') }}",
       "error: taxonomies() does not accept keyword argument name; it accepts only locale"},
  };
  for (const auto &c : cases) {
    TaxonomySite site;
    EXPECT_EQ(site.site.render(c.source, post), c.expected) << c.source;
  }
}

} // namespace
} // namespace zarvo::templates
