/*
 * Checks the set-up of the template environment by building it over small made-up sites and
 * looking at the finished value or the structured failure. A test creates a TemplateSite, adds
 * templates and calls build(), passing a pointer to KitTemplates when a kit is selected. Kit keeps
 * the manifest text and the declared name spans in step, and failure() turns a detailed error into
 * two strings, so that a test can check both the wording and the exact source text it points at.
 */
#include "src/template/runtime/testing/template_site.h"

#include "vexa/include/vexa/create_engine.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using testing::TemplateSite;

// A kit named "theme" with its manifest text, templates and public parts.
struct Kit {
  // Creates the templates folder but no kit.toml file: the manifest exists here just as in-memory
  // text, which starts empty and grows with declare_component().
  explicit Kit(TemplateSite &site) : site(site) {
    site.tree().folder("kits/theme/templates");
    kit = KitTemplates{"theme",
                       site.tree() / "kits/theme/kit.toml",
                       site.tree() / "kits/theme/templates",
                       {},
                       {},
                       diagnostics::DiagnosticSource{"", "kits/theme/kit.toml", "TOML"}};
  }
  void add_template(const std::string &name, std::string_view text) {
    site.tree().file("kits/theme/templates/" + name, text);
  }
  // The span is taken before the text is appended, so the order of the two steps matters; the + 1
  // skips the opening quote. In an empty manifest "theme.card" gets offset 1 and length 10, and
  // the text grows by 13 characters, so a second name would start at 14.
  void declare_component(std::string name) {
    diagnostics::DiagnosticSource &manifest = *kit.manifest_source;
    kit.public_components.push_back({name, {manifest.text.size() + 1, name.size()}});
    manifest.text += "'" + name + "'\n";
  }
  TemplateSite &site;
  KitTemplates kit;
};

// The headline and the text under the span of a Detailed failure.
std::pair<std::string, std::string>
failure(const std::expected<TemplateEnvironment, errors::TemplateError> &built) {
  if (built) {
    // ADD_FAILURE marks the test as failed but goes on, since the fatal ASSERT macros of gtest do
    // not compile in a function that returns a value.
    ADD_FAILURE() << "built";
    return {};
  }
  const errors::TemplateDiagnostic *d = built.error().detailed();
  if (d == nullptr) {
    ADD_FAILURE() << errors::debug_form(built.error());
    return {};
  }
  return {d->stage + " error in template " + d->template_name + ": " + d->message,
          d->source_code.text.substr(d->span.offset, d->span.length)};
}

TEST(BuildTemplateEngine, ASiteWithoutTemplatesHasOnlyCallables) {
  TemplateSite site;
  auto built = site.build();
  ASSERT_TRUE(built) << errors::debug_form(built.error());
  EXPECT_TRUE(built->engine.templates.empty());
  EXPECT_TRUE(built->template_sources.empty());
  const vexa::Vexa builtins = vexa::create_engine();
  // The registration table: 24 functions and 3 filters, none of them a
  // built-in of the engine.
  for (const char *name : {"asset",
                           "__a__",
                           "attributions",
                           "page",
                           "page_exists",
                           "feed",
                           "search",
                           "collection",
                           "collections",
                           "series",
                           "series_has_members",
                           "taxonomy",
                           "taxonomies",
                           "pagination_links",
                           "siblings",
                           "sibling_neighbors",
                           "collection_neighbors",
                           "highlight_css",
                           "markdown",
                           "t",
                           "format_date",
                           "format_time",
                           "format_datetime",
                           "format_number"}) {
    EXPECT_TRUE(built->engine.functions.contains(name)) << name;
    EXPECT_FALSE(builtins.functions.contains(name)) << name;
  }
  for (const char *name : {"latest", "dimensions", "markdown"}) {
    EXPECT_TRUE(built->engine.filters.contains(name)) << name;
    EXPECT_FALSE(builtins.filters.contains(name)) << name;
  }
  // The loops show that the listed names are present; the totals catch an added name that the
  // lists leave out. A new site function therefore needs its name above and a higher count here.
  EXPECT_EQ(built->engine.functions.size(), builtins.functions.size() + 24);
  EXPECT_EQ(built->engine.filters.size(), builtins.filters.size() + 3);
  EXPECT_FALSE(built->site_origin_configured);
}

TEST(BuildTemplateEngine, CompilesEveryTemplateAndKeepsItsSource) {
  TemplateSite site;
  site.add_template("base.html", "<main>{% block main %}{% endblock %}</main>");
  site.add_template("page.html", "{% extends \"base.html\" %}{% block main %}hi{% endblock %}");
  site.add_template("parts/card.html", "{% component Card(title) %}{{ title }}{% endcomponent %}");
  auto built = site.build();
  ASSERT_TRUE(built) << errors::debug_form(built.error());
  EXPECT_EQ(built->engine.templates.size(), 3u);
  // The key is relative to the template folder, while the name shown in diagnostics carries the
  // "templates/" prefix.
  EXPECT_EQ(built->template_sources.at("parts/card.html").name, "templates/parts/card.html");
  EXPECT_EQ(built->root_callable_components, (std::set<std::string, std::less<>>{"Card"}));
}

TEST(BuildTemplateEngine, ACompileErrorNamesItsTemplate) {
  TemplateSite site;
  site.add_template("a.html", "fine");
  site.add_template("b.html", "{% if %}");
  const auto [headline, under] = failure(site.build());
  // The first 30 characters end exactly after "b.html", which leaves the message itself out of the
  // comparison.
  EXPECT_EQ(headline.substr(0, 30), "parse error in template b.html");
}

TEST(BuildTemplateEngine, EnforcesTheKitComponentNamespace) {
  const std::string card = "{% component theme.card(title) %}{{ title }}{% endcomponent %}";
  {
    TemplateSite site;
    site.add_template("a.html", card);
    // Without a kit no namespace is reserved, so the same template builds; selecting the kit named
    // "theme" below is what makes it fail.
    EXPECT_TRUE(site.build());
    Kit kit(site);
    const auto [headline, under] = failure(site.build(&kit.kit));
    EXPECT_EQ(headline, "component error in template a.html: root component \"theme.card\" "
                        "occupies the selected kit component namespace \"theme.\"");
    EXPECT_EQ(under, "theme.card");
  }
  {
    TemplateSite site;
    Kit kit(site);
    // The kit file c.html is reported as kit/theme/c.html, which keeps it apart from a root
    // template of the same name.
    kit.add_template("c.html", "{% component card() %}x{% endcomponent %}");
    const auto [headline, under] = failure(site.build(&kit.kit));
    EXPECT_EQ(headline, "component error in template kit/theme/c.html: kit component \"card\" "
                        "must use the kit component namespace \"theme.\"");
  }
  {
    TemplateSite site;
    Kit kit(site);
    // No template defines this name, so the error has to point into the manifest text, at offset 1
    // with length 10.
    kit.declare_component("theme.card");
    auto built = site.build(&kit.kit);
    ASSERT_FALSE(built);
    const errors::TemplateDiagnostic *d = built.error().detailed();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->message,
              "declared public kit component \"theme.card\" is not defined by this kit");
    EXPECT_EQ(d->label, "public component declaration here");
    EXPECT_EQ(d->source_code.text.substr(d->span.offset, d->span.length), "theme.card");
  }
}

TEST(BuildTemplateEngine, RootTemplatesCallOnlyPublicKitComponents) {
  TemplateSite site;
  Kit kit(site);
  kit.add_template("parts.html", "{% component theme.card() %}c{% endcomponent %}"
                                 "{% component theme.secret() %}s{% endcomponent %}");
  kit.declare_component("theme.card");
  // Both call forms of the public component are accepted. The private name appears too, but in a
  // string, a comment and a raw block, where it is text and not a call.
  site.add_template("ok.html", "{{ <theme.card/> }}{% <theme.card> %}x{% </theme.card> %}"
                               "{{ \"<theme.secret/>\" }}{# <theme.secret/> #}"
                               "{% raw %}{{ <theme.secret/> }}{% endraw %}{% component Mine() %}"
                               "m{% endcomponent %}");
  auto built = site.build(&kit.kit);
  ASSERT_TRUE(built) << errors::debug_form(built.error());
  EXPECT_EQ(built->root_callable_components,
            (std::set<std::string, std::less<>>{"Mine", "theme.card"}));

  // ok.html stays in the site, so this second build differs from the first by one real call of the
  // private component.
  site.add_template("private.html", "<p>{{ <theme.secret/> }}</p>");
  const auto [headline, under] = failure(site.build(&kit.kit));
  EXPECT_EQ(headline, "component error in template private.html: kit component "
                      "\"theme.secret\" is private and cannot be called by a root template");
  EXPECT_EQ(under, "theme.secret");
}

TEST(BuildTemplateEngine, AKitWithoutItsManifestSourceIsAnInternalFailure) {
  TemplateSite site;
  Kit kit(site);
  // The kit declares no component, so the absent manifest source alone causes the failure.
  kit.kit.manifest_source.reset();
  auto built = site.build(&kit.kit);
  ASSERT_FALSE(built);
  EXPECT_TRUE(std::holds_alternative<errors::TemplateError::MissingKitManifestSource>(
      built.error().failure));
}

} // namespace
} // namespace zarvo::templates
