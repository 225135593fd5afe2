/*
 * Builds SiteErrors from hand-written records and checks what they answer through the diagnostic
 * interface. Table cases go through one helper that compares message, code, help, label, related
 * count and cause; two further tests compare whole rendered reports, and the last compares debug
 * forms of origins. Spans are an offset and a length into small source texts, so a change to a
 * text moves the offsets and the lines and columns that the reports must show.
 */
#include "src/errors/site_error.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::SharedSource;
using diagnostics::Span;

// The handle points to a const source, so many records can refer to one text without copying it.
SharedSource shared(std::string text, std::string name) {
  return std::make_shared<const DiagnosticSource>(std::move(text), std::move(name), "TOML");
}

const SharedSource page = shared("collections = [\"news\"]\nweight = false\n", "content/en/a.page");
const SharedSource collections_config =
    shared("[collections.news]\norder = \"weight-asc\"\n", "zarvo.toml");

struct ModelAnswers {
  std::string message;
  std::string code;
  std::optional<std::string> help;
  std::string label;
  std::size_t related = 0;
  std::string cause{}; // empty: none
};

// The ASSERT checks return only from this helper, not from the calling test, so the next case
// still runs. They also guard the lines after them: the label list must exist and hold one entry
// before it is indexed.
void expect_model_answers(const SiteError &error, const ModelAnswers &expected) {
  EXPECT_EQ(error.message(), expected.message);
  EXPECT_EQ(error.code(), expected.code);
  EXPECT_EQ(error.help(), expected.help);
  const auto labels = error.labels();
  ASSERT_TRUE(labels.has_value());
  ASSERT_EQ(labels->size(), 1u);
  EXPECT_EQ((*labels)[0].text, expected.label);
  EXPECT_FALSE((*labels)[0].primary);
  ASSERT_NE(error.source_code(), nullptr);
  // An error with no related list and one with an empty list both count as 0 here.
  EXPECT_EQ(error.related().value_or(diagnostics::RelatedList{}).size(), expected.related);
  // A null cause is read as an empty string, so a case that names no cause passes if there is none
  // or if its message is empty.
  EXPECT_EQ(error.cause() ? error.cause()->message() : "", expected.cause);
}

// MissingWeight is not in the table, as it has its own test below. Some inputs test how names are
// written: language pt with region BR must read `pt-BR`, and the two spellings of one word, with
// U+00E9 and with e plus U+0301, must both reach the message unchanged.
TEST(ModelErrors, EveryVariantAnswersWithItsCodeLabelAndHelp) {
  const CollectionOrderOrigin order{collections_config, Span{19, 20}};
  // Many cases leave their span empty, which is enough because the helper compares label texts and
  // not positions.
  struct Case {
    SiteError error;
    ModelAnswers expected;
  } cases[] = {
      {CollectionError{CollectionError::UnrenderedMember{"a", "news", page, {15, 6}, "h1"}},
       {"page a is not rendered and cannot belong to collection news",
        "zarvo::collection::unrendered_member", "h1", "collection membership declared here"}},
      {CollectionError{CollectionError::MissingPublished{"a", "news", page, {15, 6}, {order}, "h"}},
       {"collection news orders by publication time, but page a has no `published` value",
        "zarvo::collection::missing_published", "h",
        "collection membership declared here; this collection orders by publication time", 1}},
      {CollectionError{CollectionError::MissingTitle{"a", "news", page, {15, 6}, {}, "h"}},
       {"collection news orders by title, but page a has no title",
        "zarvo::collection::missing_title", "h",
        "collection membership declared here; this collection orders by title", 0}},
      {TaxonomyError{TaxonomyError::OutsideCollection{"a", "tags", "news", page, {0, 1}, {}, "h"}},
       {"page a assigns taxonomy tags, but is not a member of its source collection news",
        "zarvo::taxonomy::outside_collection", "h", "taxonomy term assigned here"}},
      {TaxonomyError{TaxonomyError::Collision{"tags", page, {0, 1}, {TermOrigin{page, {}}}, "h"}},
       {"taxonomy tags has terms whose routes collide on portable filesystems",
        "zarvo::taxonomy::term_collision", "h", "this term collides with another term route", 1}},
      {TaxonomyError{TaxonomyError::MissingCounterpartTerm{
           "tags", "g", "de", "lyrik", collections_config, {}}},
       {"taxonomy tags counterpart group g refers to missing term lyrik for locale de",
        "zarvo::taxonomy::missing_counterpart_term", std::nullopt,
        "this term must exist in the locale-local taxonomy"}},
      {TaxonomyError{TaxonomyError::DuplicateCounterpartTerm{
           "tags",
           "de",
           "lyrik",
           collections_config,
           {},
           {CounterpartTermOrigin{collections_config, {}}}}},
       {"taxonomy tags term lyrik for locale de belongs to more than one counterpart group",
        "zarvo::taxonomy::duplicate_counterpart_term", std::nullopt,
        "this group also declares the term", 1}},
      {SeriesError{SeriesError::Unrendered{"a", "rust", page, {}}},
       {"page a joins Series rust, but is not rendered", "zarvo::series::unrendered_member",
        std::nullopt, "Series membership declared here"}},
      {SeriesError{SeriesError::MissingTitle{"a", "rust", page, {}}},
       {"page a joins Series rust, but has no title", "zarvo::series::missing_title", std::nullopt,
        "Series membership declared here"}},
      {SeriesError{SeriesError::DuplicatePosition{
           "rust", 3, bcp47::Locale{"pt", std::nullopt, "BR", {}}, page, {}, {}}},
       {"Series rust uses position 3 more than once in locale pt-BR",
        "zarvo::series::duplicate_position", std::nullopt, "duplicate position declared here"}},
      {SeriesError{
           SeriesError::Localization{"index", collections_config, {}, "message x is not defined"}},
       {"Series localization for index is invalid", "zarvo::series::localization",
        "message x is not defined", "this Fluent key could not be resolved"}},
      {SeriesError{SeriesError::DefinitionRouteCollision{"caf\u00e9",
                                                         "cafe\u0301",
                                                         collections_config,
                                                         {},
                                                         {DefinitionOrigin{collections_config, {}}},
                                                         "h"}},
       {"Series definitions caf\u00e9 and cafe\u0301 have routes that collide on portable "
        "filesystems",
        "zarvo::series::route_collision", "h", "this Series definition has the colliding route",
        1}},
      {RendererResourceDiagnostic{
           "renderer resource zarvo-renderers/x.svg has conflicting "
           "declared media types",
           page,
           "this renderer request",
           {},
           "h",
           {RendererResourceOrigin{page, "other renderer request here", {}}}},
       {"renderer resource zarvo-renderers/x.svg has conflicting declared media types",
        "zarvo::renderer::resource", "h", "this renderer request", 1}},
      {errors::SourceError{"content/en/a.md",
                           "math",
                           "bad",
                           DiagnosticSource{"$x", "a.md", {}},
                           {0, 2},
                           "invalid TeX here",
                           "fix it"},
       {"invalid Markdown math in content/en/a.md", "zarvo::markdown::invalid", "fix it",
        "invalid TeX here", 0, "bad"}},
  };
  for (const Case &c : cases) {
    // Failures in different cases point at the same helper lines; the code in the trace tells
    // which case it was.
    SCOPED_TRACE(c.expected.code);
    expect_model_answers(c.error, c.expected);
  }
}

// Passes two origins of different kinds, membership first and order second, and expects the notes
// in that order, each with its own message and source.
TEST(ModelErrors, MissingWeightKeepsTheKindOfEachRelatedOrigin) {
  const SiteError error(CollectionError{CollectionError::MissingWeight{
      "a",
      "news",
      page,
      "this value is not a numeric collection weight",
      Span{32, 5},
      {MissingWeightOrigin{CollectionMembershipOrigin{page, Span{15, 6}}},
       MissingWeightOrigin{CollectionOrderOrigin{collections_config, Span{27, 12}}}},
      "set a numeric weight, or use another collection order"}});
  // The reported span starts at 32 on a line that starts at 23, so the column is 32 - 23 + 1 = 10,
  // with 5 carets for `false`. In zarvo.toml, 27 on a line that starts at 19 gives column 9 and 12
  // carets.
  EXPECT_EQ(diagnostics::render_report(error, false),
            "collection news orders by weight, but page a has no numeric weight\n"
            "  code: zarvo::collection::missing_weight\n"
            "  --> content/en/a.page:2:10\n"
            "  |\n"
            "2 | weight = false\n"
            "  |          ^^^^^ this value is not a numeric collection weight\n"
            "  |\n"
            "  help: set a numeric weight, or use another collection order\n"
            "\n"
            "note: collection membership is declared here\n"
            "  --> content/en/a.page:1:16\n"
            "  |\n"
            "1 | collections = [\"news\"]\n"
            "  |                ^^^^^^ this page belongs to the collection\n"
            "  |\n"
            "\n"
            "note: collection ordering is declared here\n"
            "  --> zarvo.toml:2:9\n"
            "  |\n"
            "2 | order = \"weight-asc\"\n"
            "  |         ^^^^^^^^^^^^ this order requires the reported value\n"
            "  |");
  // The first 48 characters end at the quote that opens the page value, so this pins the three
  // nested names and the first field but nothing after them.
  EXPECT_EQ(error.debug_form().substr(0, 48), "Collection(MissingWeight(MissingWeight { page: \"");
}

// Both files hold the same text and the same span, offset 16 giving column 17 and 7 carets, so
// only the file names in the report show that each snippet comes from its own source.
TEST(ModelErrors, DuplicateTranslationRelatesTheFirstPageInItsOwnFile) {
  const SiteError error(DuplicateTranslation{
      "intro",
      bcp47::Locale{"en", std::nullopt, std::nullopt, {}},
      DiagnosticSource{"translationid = \"intro\"\n", "content/en/b.page", "TOML"},
      Span{16, 7},
      {FirstTranslation{DiagnosticSource{"translationid = \"intro\"\n", "content/en/a.page", {}},
                        Span{16, 7}}}});
  EXPECT_EQ(diagnostics::render_report(error, false),
            "translation ID intro is declared more than once for locale en\n"
            "  code: zarvo::i18n::duplicate_translationid\n"
            "  --> content/en/b.page:1:17\n"
            "  |\n"
            "1 | translationid = \"intro\"\n"
            "  |                 ^^^^^^^ duplicate declaration here\n"
            "  |\n"
            "\n"
            "note: first declaration of this translation ID\n"
            "  --> content/en/a.page:1:17\n"
            "  |\n"
            "1 | translationid = \"intro\"\n"
            "  |                 ^^^^^^^ first declaration here\n"
            "  |");
}

// An origin that carries its own label text, and one that wraps another.
TEST(ModelErrors, OriginDebugForms) {
  const SharedSource s =
      std::make_shared<const DiagnosticSource>(DiagnosticSource{"x", "f", std::nullopt});
  // The label is printed between source and span. The span runs past the one-character text, which
  // does not matter here because the form prints just the two numbers.
  EXPECT_EQ(debug_form(RendererResourceOrigin{s, "l", {1, 2}}),
            R"(RendererResourceOrigin { source_code: DiagnosticSource { text: "x", name: "f", )"
            R"(language: None }, label: "l", span: Span { offset: 1, length: 2 } })");
  // The order origin is the variant's second alternative, index 1, so the outer name is `Order`.
  EXPECT_EQ(debug_form(MissingWeightOrigin{CollectionOrderOrigin{s, {0, 0}}}),
            R"(Order(CollectionOrderOrigin { source_code: DiagnosticSource { text: "x", )"
            R"(name: "f", language: None }, span: Span { offset: 0, length: 0 } }))");
}

} // namespace
} // namespace zarvo::errors
