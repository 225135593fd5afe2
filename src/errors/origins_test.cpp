/*
 * Builds one instance of each origin record and checks the diagnostic that present_origin makes of
 * it. The two table tests pair a presented record with its expected message and label, then hand
 * each pair to expect_origin, which also requires that the remaining parts of the diagnostic are
 * empty. One table is for records that own their source text, the other for records that share one
 * source through a pointer. The last two tests cover lists of records and the debug text.
 */
#include "src/errors/origins.h"

#include <gtest/gtest.h>

namespace zarvo::errors {
namespace {

using diagnostics::DiagnosticSource;
using diagnostics::SharedSource;
using diagnostics::Span;

// One row of a table: the presented record and the texts it must show. The shared-source table
// leaves out the last field, which then stays null, and passes its one common source to
// expect_origin directly.
struct OriginCase {
  std::unique_ptr<const diagnostics::Diagnostic> shown;
  const char *message;
  const char *label;
  const DiagnosticSource *source = nullptr; // when it differs between cases
};

// The ASSERT lines return from this helper alone, so a failing row does not stop the caller's loop
// from checking the following rows. The trace adds the row's message to a failure, since the line
// number would be the same for every row.
void expect_origin(const OriginCase &c, const DiagnosticSource *source, Span span) {
  SCOPED_TRACE(c.message);
  const diagnostics::Diagnostic &d = *c.shown;
  EXPECT_EQ(d.message(), c.message);
  // Compares addresses, not contents: the view must point at the record's own source, and a copy
  // with equal text would fail.
  EXPECT_EQ(d.source_code(), source);
  const auto labels = d.labels();
  // Both assertions must come before the front() calls below, which need an engaged optional and a
  // non-empty vector.
  ASSERT_TRUE(labels);
  ASSERT_EQ(labels->size(), 1u);
  EXPECT_EQ(labels->front().text, c.label);
  EXPECT_EQ(labels->front().span, span);
  // An origin points at supporting context, so its single label must not be marked as primary.
  EXPECT_FALSE(labels->front().primary);
  EXPECT_EQ(d.code(), std::nullopt);
  EXPECT_EQ(d.help(), std::nullopt);
  EXPECT_EQ(d.cause(), nullptr);
  EXPECT_FALSE(d.related());
}

TEST(Origins, OwnedSourceRecords) {
  const Span span{3, 4};
  // These records hold their DiagnosticSource by value, so each has a source at its own address.
  // That is why every row below names the source_code member of its own record as the expected
  // pointer.
  const FirstMessage first_message{{"a", "m.ftl", "Fluent"}, span};
  const MarkdownComponentCall call{{"a", "a.md", std::nullopt}, span};
  const FirstTranslation translation{{"a", "b.page", "TOML"}, span};
  const RequirementOrigin requirement{{"a", "_directory.toml", "TOML"}, span};
  const RelatedDefinition definition{{"a", "a.md", std::nullopt}, span};
  const MarkdownMessageSource message_source{{"a", "m.ftl", "Fluent"}, span};
  const OriginCase cases[] = {
      {present_origin(first_message), "first declaration of this message", "first declaration here",
       &first_message.source_code},
      {present_origin(call), "Markdown component call", "component used here", &call.source_code},
      {present_origin(translation), "first declaration of this translation ID",
       "first declaration here", &translation.source_code},
      {present_origin(requirement), "required metadata declared here",
       "required by this directory policy", &requirement.source_code},
      {present_origin(definition), "first definition of this margin footnote",
       "first definition here", &definition.source_code},
      {present_origin(message_source), "configured message", "message selected here",
       &message_source.source_code},
  };
  for (const OriginCase &c : cases) {
    expect_origin(c, c.source, span);
  }
}

TEST(Origins, SharedSourceRecords) {
  // One source for all the records below: each holds a shared pointer to it, so s.get() is the
  // expected address in every row.
  const SharedSource s =
      std::make_shared<const DiagnosticSource>(DiagnosticSource{"text", "zarvo.toml", "TOML"});
  const Span span{1, 2};
  // The presented views borrow their records, so the records outlive them.
  const DeclarationOrigin r0{s, span};
  const SitemapDirectoryBoundary r1{s, span};
  const FirstCollectionMembership r2{s, span};
  const FirstSeriesMembership r3{s, span};
  const FirstTaxonomyTerm r4{s, span};
  const MembershipOrigin r5{s, span};
  const DefinitionOrigin r6{s, span};
  const SourceCollectionOrigin r7{s, span};
  const TermOrigin r8{s, span};
  const CounterpartTermOrigin r9{s, span};
  const CollectionOrderOrigin r10{s, span};
  // This record carries its label text itself, so r11 and r12 must show the same message and
  // differ only in the label.
  const RendererResourceOrigin r11{s, "also here", span};
  const RendererResourceOrigin r12{s, "", span};
  // MissingWeightOrigin wraps one of two record types and must present itself as the wrapped one:
  // r14 expects exactly the texts of r10, while r13 expects those of a collection membership.
  const MissingWeightOrigin r13{CollectionMembershipOrigin{s, span}};
  const MissingWeightOrigin r14{CollectionOrderOrigin{s, span}};
  const OriginCase cases[] = {
      {present_origin(r0), "first licensing declaration for this asset", "first declaration here"},
      {present_origin(r1), "this directory excludes every descendant page from the sitemap",
       "recursive sitemap boundary"},
      {present_origin(r2), "first declaration of this collection membership",
       "first membership here"},
      {present_origin(r3), "first Series membership is declared here", "first membership"},
      {present_origin(r4), "first declaration of this taxonomy term", "first term here"},
      {present_origin(r5), "first membership using this position", "first position declaration"},
      {present_origin(r6), "first Series definition with this route",
       "first colliding Series definition"},
      {present_origin(r7), "taxonomy source collection is configured here",
       "this taxonomy derives members from the collection"},
      {present_origin(r8), "first term producing this route", "first term declared here"},
      {present_origin(r9), "another counterpart group declares this term",
       "conflicting declaration"},
      {present_origin(r10), "collection ordering is declared here",
       "this order requires the reported value"},
      {present_origin(r11), "another renderer request produces the same resource", "also here"},
      {present_origin(r12), "another renderer request produces the same resource", ""},
      {present_origin(r13), "collection membership is declared here",
       "this page belongs to the collection"},
      {present_origin(r14), "collection ordering is declared here",
       "this order requires the reported value"},
  };
  for (const OriginCase &c : cases) {
    expect_origin(c, s.get(), span);
  }
}

TEST(Origins, ListsKeepTheirOrder) {
  // A default source is enough here, because only the messages and their order are compared.
  const SharedSource s = std::make_shared<const DiagnosticSource>();
  // The two elements wrap different record types, so their messages differ and a swapped result
  // would be noticed.
  const std::vector<MissingWeightOrigin> list = {{CollectionOrderOrigin{s, {1, 1}}},
                                                 {CollectionMembershipOrigin{s, {2, 1}}}};
  const diagnostics::RelatedList shown = present_origins(list);
  // Stops the test before shown[0] and shown[1] are read if the list has another length.
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->message(), "collection ordering is declared here");
  EXPECT_EQ(shown[1]->message(), "collection membership is declared here");
  EXPECT_TRUE(present_origins(std::vector<TermOrigin>{}).empty());
}

TEST(Origins, DebugForms) {
  const SharedSource s =
      std::make_shared<const DiagnosticSource>(DiagnosticSource{"x", "f", std::nullopt});
  // The shared pointer leaves no trace in the text: the source is written out in full as if held
  // by value, and the missing language appears as None.
  EXPECT_EQ(debug_form(RendererResourceOrigin{s, "l", {1, 2}}),
            R"(RendererResourceOrigin { source_code: DiagnosticSource { text: "x", name: "f", )"
            R"(language: None }, label: "l", span: Span { offset: 1, length: 2 } })");
  // The wrapper prints as the name of its alternative, Order, around the wrapped record, not as
  // MissingWeightOrigin.
  EXPECT_EQ(debug_form(MissingWeightOrigin{CollectionOrderOrigin{s, {0, 0}}}),
            R"(Order(CollectionOrderOrigin { source_code: DiagnosticSource { text: "x", )"
            R"(name: "f", language: None }, span: Span { offset: 0, length: 0 } }))");
}

} // namespace
} // namespace zarvo::errors
