/*
 * Builds small sites on disk in a temporary tree, runs check_template_references on them and
 * compares either the accepted sources or the first failure. A test fills the Site fixture with
 * root templates, kit files and public declarations, then calls check() for the whole result or
 * failure() for a diagnostic cut down to its headline and the text under its span. The kit starts
 * out absent and comes into being with the first fixture call that needs it, so a test that makes
 * no such call runs the check with a null kit.
 */
#include "src/template/sources/references.h"

#include "src/files/testing/test_tree.h"

#include <gtest/gtest.h>

namespace zarvo::templates {
namespace {

using errors::TemplateError;
using files::testing::TempTree;

// A site with root templates and, optionally, the kit "docs".
class Site {
public:
  void root(const std::string &name, std::string_view text) {
    tree_.file("templates/" + name, text);
  }
  void kit_file(const std::string &name, std::string_view text) {
    tree_.file("kits/docs/templates/" + name, text);
    select_kit();
  }
  // The path must parse as a logical path, and the manifest source must still be present, because
  // both are dereferenced unchecked.
  void declare_public(std::string_view path) {
    select_kit();
    // The span is taken before the path is appended, so it points at where the path is about to
    // stand. A first "layout.html" gets offset 0 and length 11; a second path would start at
    // offset 11.
    kit_->public_templates.push_back(
        {*files::parse_logical_path(path), {kit_->manifest_source->text.size(), path.size()}});
    kit_->manifest_source->text += path;
  }
  void select_kit() {
    // Only the first call sets up the kit; later calls keep the public templates and manifest text
    // gathered so far. The folder is created too, so a kit without files can still be walked.
    if (!kit_) {
      tree_.folder("kits/docs/templates");
      kit_ = KitTemplates{"docs",
                          tree_ / "kits/docs/kit.toml",
                          tree_ / "kits/docs/templates",
                          {},
                          {},
                          diagnostics::DiagnosticSource{"", "kits/docs/kit.toml", "TOML"}};
    }
  }
  // Valid only once a kit has been selected, since the optional is dereferenced unchecked.
  KitTemplates &kit() { return *kit_; }

  std::expected<CheckedTemplateSources, TemplateError> check() {
    // A missing templates folder would end in a walk failure, so it is created even for a site
    // without root templates.
    tree_.folder("templates");
    return check_template_references(tree_ / "templates", kit_ ? &*kit_ : nullptr, tree_.root());
  }

  // The failure's diagnostic, its headline and the text under its span.
  std::pair<std::string, std::string> failure() {
    // An unexpected outcome is recorded as a test failure and returns two empty strings, which
    // lets the caller's own comparisons still run.
    auto checked = check();
    if (checked) {
      ADD_FAILURE() << "accepted";
      return {};
    }
    const errors::TemplateDiagnostic *d = checked.error().detailed();
    if (d == nullptr) {
      ADD_FAILURE() << errors::debug_form(checked.error());
      return {};
    }
    EXPECT_EQ(d->rendering, "");
    EXPECT_TRUE(d->related.empty());
    return {d->stage + " error in template " + d->template_name + ": " + d->message,
            d->source_code.text.substr(d->span.offset, d->span.length)};
  }

  TempTree &tree() { return tree_; }

private:
  TempTree tree_;
  std::optional<KitTemplates> kit_;
};

TEST(CheckTemplateReferences, GathersRootAndKitTemplates) {
  Site site;
  site.root("page.html", "{% extends \"kit/docs/base.html\" %}");
  // This name and the next begin with the letters "kit" but lie outside "kit/", so they must pass
  // as ordinary root templates.
  site.root("kitchen/a.html", "x");
  site.root("kit.html", "y");
  // Only the first asset( is a call in live template code. The ones in a string literal, a comment
  // and a raw block must stay as they are. Both asset and __a__ are five characters long, which
  // keeps later offsets valid.
  site.kit_file("base.html", "{{ asset(id='logo.png') }} '{{ \"asset(x)\" }}' {# asset(x) #}"
                             "{% raw %}{{ asset(y) }}{% endraw %}{% include 'kit/docs/p.html' %}");
  // The longer identifier my_asset ends in asset but is a different function, so this text gets no
  // rewritten copy and the map below holds one entry.
  site.kit_file("p.html", "{{ my_asset(x) }}");
  site.declare_public("base.html");
  auto checked = site.check();
  ASSERT_TRUE(checked) << errors::debug_form(checked.error());
  std::vector<std::string> names;
  for (const auto &[name, source] : checked->sources) {
    names.push_back(name.spelling());
  }
  // The order is by bytes: '.' sorts before '/', and '/' before 'c', which puts kit.html ahead of
  // the kit's templates and kitchen/a.html after them.
  EXPECT_EQ(names, (std::vector<std::string>{"kit.html", "kit/docs/base.html", "kit/docs/p.html",
                                             "kitchen/a.html", "page.html"}));
  // The lookup key is the registered name with the kit namespace, while the source's own name is
  // the file's path below the site root.
  const auto base = *files::parse_logical_path("kit/docs/base.html");
  EXPECT_EQ(checked->sources.at(files::TemplateName(base)).name, "kits/docs/templates/base.html");
  EXPECT_EQ(checked->sources.at(files::TemplateName(base)).language, "Vexa");
  EXPECT_TRUE(checked->from_kit.at(files::TemplateName(base)));
  EXPECT_EQ(checked->rewritten_texts.size(), 1u);
  EXPECT_EQ(checked->rewritten_texts.at(files::TemplateName(base)),
            "{{ __a__(id='logo.png') }} '{{ \"asset(x)\" }}' {# asset(x) #}"
            "{% raw %}{{ asset(y) }}{% endraw %}{% include 'kit/docs/p.html' %}");
}

TEST(CheckTemplateReferences, RefusesRootTemplatesInTheKitNamespace) {
  // A file called exactly "kit" is reserved as well. Each name needs its own site, because "kit"
  // cannot be a file and a folder at once.
  for (std::string name : {"kit/x.html", "kit"}) {
    Site site;
    site.root("a.html", "");
    site.root(name, "");
    auto checked = site.check();
    ASSERT_FALSE(checked);
    EXPECT_EQ(std::get<TemplateError::ReservedKitNamespace>(checked.error().failure).path,
              "templates/" + name);
  }
}

TEST(CheckTemplateReferences, JudgesReferencesBetweenRootAndKit) {
  const std::string no_kit =
      "reference error in template page.html: this template names a kit original, but the site "
      "selects no kit";
  // The table also fixes some finer points. A name given by an expression is not judged, __a__
  // without a parenthesis is no call, but a space before the parenthesis still makes one. A
  // doubled slash keeps a reference from matching the public base.html. A kit may include its own
  // private template, and that template need not exist for this check to pass.
  struct Case {
    std::string root; // page.html
    // An empty text means that no kit is selected, so public_base has no effect then.
    std::string kit;  // the kit's nav.html, when a kit is selected
    bool public_base = false;
    std::string headline; // empty: accepted
    // The quotes around a name are not part of the span, so an include of '' has an empty text
    // here.
    std::string under_span;
  } cases[] = {
      {"{% extends 'kit/docs/base.html' %}", "", false, no_kit, "kit/docs/base.html"},
      {"{% include `kit` %}", "", false, no_kit, "kit"},
      {"{% extends name %}{{ __a__ }}", "", false, "", ""},
      {"{% extends 'kit/docs/base.html' %}", "x", true, "", ""},
      {"{% extends 'kit/docs/base.html' %}", "x", false,
       "reference error in template page.html: kit template kit/docs/base.html is private and "
       "cannot be referenced by a root template",
       "kit/docs/base.html"},
      {"{% extends 'kit/docs//base.html' %}", "x", true,
       "reference error in template page.html: kit template kit/docs//base.html is private and "
       "cannot be referenced by a root template",
       "kit/docs//base.html"},
      {"{% extends 'kit/blog/base.html' %}", "x", false,
       "reference error in template page.html: this template names kit/blog/base.html, but the "
       "selected kit namespace is kit/docs/",
       "kit/blog/base.html"},
      {"", "{% include \"partials/nav.html\" %}", false,
       "reference error in template kit/docs/nav.html: kit template kit/docs/nav.html may "
       "reference only templates in its own kit namespace",
       "partials/nav.html"},
      {"", "{%- include '' -%}", false,
       "reference error in template kit/docs/nav.html: kit template kit/docs/nav.html may "
       "reference only templates in its own kit namespace",
       ""},
      {"", "{% include 'kit/docs/private.html' %}{{ __a__(id='x') }}", false, "", ""},
      {"{{ x }} {{ y | f(__a__ (1)) }}", "", false,
       "reference error in template page.html: __a__ is reserved for kit-private asset "
       "resolution",
       "__a__"},
      {"{% raw %}{{ __a__(1) }}{% endraw %}{# __a__(2) #}", "", false, "", ""},
  };
  for (const Case &c : cases) {
    Site site;
    site.root("page.html", c.root);
    if (!c.kit.empty()) {
      site.kit_file("nav.html", c.kit);
      // The file exists whether or not it is public, so the cases that call it private do not
      // depend on a missing file.
      site.kit_file("base.html", "");
      if (c.public_base) {
        site.declare_public("base.html");
      }
    }
    if (c.headline.empty()) {
      auto checked = site.check();
      // The streamed message is evaluated only when the expectation fails, so error() is not
      // called on an accepted result.
      EXPECT_TRUE(checked) << c.root << c.kit << ": " << errors::debug_form(checked.error());
      continue;
    }
    const auto [headline, under] = site.failure();
    EXPECT_EQ(headline, c.headline) << c.root << c.kit;
    EXPECT_EQ(under, c.under_span) << c.root << c.kit;
  }
}

TEST(CheckTemplateReferences, ReportsTheFirstTemplateByNameAndTheReservedCallFirst) {
  Site site;
  site.root("b.html", "{% include 'kit/x.html' %}");
  // Written second but first by name, so its failure is the one reported. Within it the reserved
  // call wins although the include stands earlier in the text.
  site.root("a.html", "{% include 'kit/y.html' %}{{ __a__(1) }}");
  const auto [headline, under] = site.failure();
  EXPECT_EQ(headline, "reference error in template a.html: __a__ is reserved for kit-private asset "
                      "resolution");
}

TEST(CheckTemplateReferences, AMissingPublicTemplateFailsInTheManifestBeforeReading) {
  Site site;
  // The byte FF is never valid UTF-8, so reading this file would fail; getting the manifest error
  // instead shows that the declaration is checked first.
  site.root("bad.bin", "\xFF");
  site.kit_file("base.html", "");
  site.declare_public("layout.html");
  const auto [headline, under] = site.failure();
  EXPECT_EQ(headline, "configuration error in template layout.html: declared public kit "
                      "template layout.html does not exist");
  EXPECT_EQ(under, "layout.html");

  // Without the manifest's text there is nothing for a span to point into, so the same missing
  // template is now reported by a different failure.
  site.kit().manifest_source.reset();
  auto checked = site.check();
  ASSERT_FALSE(checked);
  EXPECT_TRUE(
      std::holds_alternative<TemplateError::MissingKitManifestSource>(checked.error().failure));
}

TEST(CheckTemplateReferences, RefusesCollisionsAndUnreadableTemplates) {
  Site site;
  // One name uses the single code point U+00E9, the other an e followed by the combining accent
  // U+0301. They differ in bytes but normalise to the same text.
  site.root("caf\u00e9.html", "");
  site.root("cafe\u0301.html", "");
  auto checked = site.check();
  ASSERT_FALSE(checked);
  const auto &collision =
      *std::get<std::unique_ptr<errors::NormalizationCollision>>(checked.error().failure);
  // The decomposed name comes first although it was written second: its byte for 'e' (65) sorts
  // before C3, the first byte of the composed letter.
  EXPECT_EQ(collision.first, site.tree() / "templates/cafe\u0301.html");
  EXPECT_EQ(collision.second, site.tree() / "templates/caf\u00e9.html");

  Site image;
  // Any regular file in the folder counts as a template whatever its extension, so an image that
  // is not UTF-8 text stops the check.
  image.root("logo.png", "\x89PNG\xFF");
  auto unreadable = image.check();
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(std::get<TemplateError::Read>(unreadable.error().failure).path, "templates/logo.png");
}

} // namespace
} // namespace zarvo::templates
