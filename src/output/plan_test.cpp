/*
 * Checks the planning of output claims from small lists built by the helpers below: which claims
 * are accepted, how the plan orders and finds them, and which error a refused list gives. A page
 * claim carries an authored origin with a source and span, a file claim only a source path, and
 * this difference decides the wording and labels of an error. The order of the claims in a list
 * matters, since the first failure ends the planning and ancestor folders are checked only after
 * every claim has passed the other checks.
 */
#include "src/output/plan.h"

#include "src/diagnostics/report.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zarvo::output {
namespace {

using errors::ClaimError;

// Every page claim shares this source; the span {0, 5} used with it covers the word "title".
const diagnostics::SharedSource page_source = std::make_shared<const diagnostics::DiagnosticSource>(
    diagnostics::DiagnosticSource{"title = \"x\"\n", "content/en/x.page", "TOML"});

// `path` must pass validation, because the result is dereferenced unchecked. Reserved paths such
// as "__zarvo/x.html" do pass: only the planning refuses them.
SharedOutputPath shared(const char *path) {
  return share_output_path(*validate_output_path(path));
}

// `id` ends up in the description, so a test can tell from the message which of two pages became
// the primary origin.
OutputClaim page(const char *path, const char *id = "x") {
  return {shared(path), {{ClaimOrigin::Authored{std::string("page ") + id, page_source, {0, 5}}}}};
}

OutputClaim file(const char *path, const char *source) {
  return {shared(path), {{ClaimOrigin::File{source}}}};
}

OutputClaim resource(const char *path) {
  OutputClaim claim = page(path, "r");
  claim.is_renderer_resource = true;
  return claim;
}

// The reference points into an object that `error` owns, so callers keep the plan in a variable
// while they use it. std::get throws if the error holds another alternative.
const ClaimError &claim_error(const errors::OutputError &error) {
  return *std::get<std::unique_ptr<ClaimError>>(error.variant());
}

TEST(OutputPlan, AcceptsDistinctPathsAndLooksThemUpByComponents) {
  // "Zarvo-Renderers/a.html" passes as an ordinary page because the reserved name is compared byte
  // for byte, while the lowercase tree needs the resource flag. "A/y.html" and "a/x.html" may
  // share a folder by key, since no claim names that folder itself.
  const std::vector<OutputClaim> claims{page("a-b.html"),
                                        page("a/b.html"),
                                        page("a/x.html"),
                                        page("A/y.html"),
                                        resource("zarvo-renderers/s.svg"),
                                        page("Zarvo-Renderers/a.html")};
  const auto plan = plan_output_claims(claims);
  ASSERT_TRUE(plan);
  std::vector<std::string> order;
  for (const SharedOutputPath &path : plan->paths()) {
    order.push_back(path->text());
  }
  // Upper-case letters have lower byte values, so "A" and "Zarvo-Renderers" come before "a".
  // "a-b.html" follows everything below "a" because "a" is a proper prefix of it.
  EXPECT_EQ(order, (std::vector<std::string>{"A/y.html", "Zarvo-Renderers/a.html", "a/b.html",
                                             "a/x.html", "a-b.html", "zarvo-renderers/s.svg"}));
  ASSERT_NE(plan->find("a//./b.html"), nullptr);
  EXPECT_EQ(plan->find("a//./b.html")->text(), "a/b.html");
  // The plan holds each claim's own path, not a copy of it.
  for (const OutputClaim &claim : claims) {
    EXPECT_EQ(plan->find(claim.path->text()), claim.path.get()) << claim.path->text();
  }
  // Lookup compares bytes, unlike the collision key: "a/B.html" is not found, although claiming it
  // next to "a/b.html" would be a collision.
  EXPECT_EQ(plan->find("a/B.html"), nullptr);
  EXPECT_TRUE(plan_output_claims({})->paths().empty());
}

// Claims arrive as runs in order with others between and reversed; the
// plan lists them all in path order whatever the runs.
TEST(OutputPlan, ListsClaimsInPathOrderWhateverRunsTheyArriveIn) {
  // The lists hold sorted runs, a fully reversed run, and folders whose files arrive apart.
  // "p-x.html" and "a-0.html" must land after the files below "p" and "a", which a plain sort of
  // the texts would get wrong.
  const std::vector<std::vector<std::string>> arrivals{
      {"p/1.html", "p/2.html", "p/3.html", "t/a.html", "t/b.html", "a.css", "p-x.html"},
      {"z.html", "y.html", "x.html", "w.html", "v.html"},
      {"b/2.html", "c.html", "b/1.html", "a/9.html", "a-0.html", "a/0.html"},
  };
  for (const std::vector<std::string> &texts : arrivals) {
    std::vector<OutputClaim> claims;
    for (const std::string &text : texts) {
      claims.push_back(page(text.c_str()));
    }
    const auto plan = plan_output_claims(claims);
    ASSERT_TRUE(plan);
    std::vector<std::string> order;
    for (const SharedOutputPath &path : plan->paths()) {
      order.push_back(path->text());
    }
    std::vector<std::string> expected = texts;
    std::ranges::sort(expected, [](const std::string &a, const std::string &b) {
      return compare_paths(a, b) < 0;
    });
    EXPECT_EQ(order, expected);
  }
}

TEST(OutputPlan, RefusesReservedPaths) {
  // The bare name "zarvo-renderers" is refused as well as paths below it. The resource flag opens
  // only that tree, so a resource below "__zarvo" still fails.
  struct Case {
    std::vector<OutputClaim> claims;
    std::string message;
  } cases[] = {
      {{page("__zarvo/x.html")}, "output path __zarvo/x.html is reserved for Zarvo internal use"},
      {{page("zarvo-renderers/a.html")},
       "output path zarvo-renderers/a.html is reserved for Zarvo internal use"},
      {{page("zarvo-renderers")}, "output path zarvo-renderers is reserved for Zarvo internal use"},
      {{file(".zarvo-output", "deploy/.zarvo-output")},
       "copied file deploy/.zarvo-output would claim output path .zarvo-output, which is "
       "reserved for Zarvo internal use"},
      {{resource("__zarvo/s.svg")}, "output path __zarvo/s.svg is reserved for Zarvo internal use"},
  };
  for (const Case &c : cases) {
    const auto plan = plan_output_claims(c.claims);
    ASSERT_FALSE(plan) << c.message;
    EXPECT_EQ(plan.error().message(), c.message);
    EXPECT_EQ(plan.error().code(), "zarvo::output::reserved_path");
  }
  const auto authored = plan_output_claims(std::vector{page("__zarvo/x.html")});
  EXPECT_EQ(authored.error().labels()->front().text, "output declared here");
  // A file origin has no source text to point into, so its error has neither labels nor source
  // code.
  const auto copied = plan_output_claims(std::vector{file(".zarvo-output", "d")});
  EXPECT_EQ(copied.error().labels(), std::nullopt);
  EXPECT_EQ(copied.error().source_code(), nullptr);
}

TEST(OutputPlan, CollisionsByKeyNameTheLaterClaim) {
  // In the two "docs" cases the error names page b, whose path needs "docs" as a folder, whichever
  // claim arrives first. The ancestor check puts the holder of the folder's key first and the
  // deeper claim second.
  struct Case {
    std::vector<OutputClaim> claims;
    std::string message;
  } cases[] = {
      {{page("guide/index.html", "a"), page("Guide/Index.html", "b")},
       "output path Guide/Index.html is claimed by page b and another producer"},
      {{page("caf\u00e9.html", "a"), page("cafe\u0301.html", "b")},
       "output path cafe\u0301.html is claimed by page b and another producer"},
      {{page("docs", "a"), page("Docs/index.html", "b")},
       "output path Docs/index.html is claimed by page b and another producer"},
      {{page("docs/index.html", "b"), page("docs", "a")},
       "output path docs/index.html is claimed by page b and another producer"},
      {{file("a.png", "content/assets/a.png"), file("A.png", "deploy/A.png")},
       "output path A.png would be produced by copied files content/assets/a.png and "
       "deploy/A.png"},
  };
  for (const Case &c : cases) {
    const auto plan = plan_output_claims(c.claims);
    ASSERT_FALSE(plan) << c.message;
    EXPECT_EQ(plan.error().message(), c.message);
    EXPECT_EQ(plan.error().code(), "zarvo::output::collision");
  }
}

TEST(OutputPlan, AnAuthoredProducerIsPrimaryWhicheverComesFirst) {
  // With the page first, the second claim has no authored origin and the choice falls back to the
  // first claim. With the page last, it is chosen directly. Either way the file is the one related
  // origin.
  for (const bool page_first : {true, false}) {
    std::vector<OutputClaim> claims{file("logo.png", "content/assets/logo.png")};
    claims.insert(page_first ? claims.begin() : claims.end(), page("logo.png", "logo"));
    const auto plan = plan_output_claims(claims);
    ASSERT_FALSE(plan);
    const auto &collision = std::get<ClaimError::Collision>(claim_error(plan.error()).failure);
    EXPECT_EQ(collision.description, "page logo");
    const auto related = plan.error().related();
    ASSERT_EQ(related->size(), 1u);
    EXPECT_EQ(related->front()->message(),
              "copied file content/assets/logo.png claims output logo.png");
  }
}

TEST(OutputPlan, TheEarliestFailingClaimWins) {
  // A collision counts at its later claim; ancestors only when every claim passed.
  const auto collision_first = plan_output_claims(
      std::vector{page("a.html"), page("A.html"), page("__zarvo/x"), page("b"), page("b/c")});
  // "A.html" fails as the second claim, before the reserved path in third place is read and before
  // "b" is checked as a folder of "b/c".
  EXPECT_EQ(collision_first.error().code(), "zarvo::output::collision");
  const auto reserved_first =
      plan_output_claims(std::vector{page("a.html"), page("__zarvo/x"), page("A.html")});
  EXPECT_EQ(reserved_first.error().code(), "zarvo::output::reserved_path");
  // "B/C" has the key "b/c", which is also the key of the parent folder of "b/c/d.html". The two
  // full keys differ, so only the ancestor check finds this.
  const auto ancestor = plan_output_claims(std::vector{page("b/c/d.html"), page("B/C")});
  EXPECT_EQ(ancestor.error().message(),
            "output path b/c/d.html is claimed by page x and another producer");
  // Folders found clear below b/ for one claim do not hide a deeper one.
  const auto deeper = plan_output_claims(
      std::vector{page("b/c/a.html"), page("b/c/e/f.html"), page("B/C/E"), page("b/c/z.html")});
  // In path order "b/c/a.html" comes before "b/c/e/f.html" and leaves "b/c" and "b" recorded as
  // clear. The walk starts at the nearest parent, so "b/c/e" is looked up before a clear folder
  // can end it, and it matches the key of "B/C/E".
  EXPECT_EQ(deeper.error().message(),
            "output path b/c/e/f.html is claimed by page x and another producer");
  EXPECT_TRUE(plan_output_claims(
      std::vector{page("b/c/a.html"), page("b/c/e/f.html"), page("b/c/e/g.html"), page("b/h")}));
}

TEST(OutputPlan, CollisionReportListsEveryOtherOrigin) {
  OutputClaim first = page("x.html", "one");
  // One claim may have several origins, and they do not collide with each other. Both must be
  // listed once another claim takes the same key.
  first.origins.push_back({ClaimOrigin::File{"content/en/x.html"}});
  const OutputClaim second = page("X.html", "two");
  const auto plan = plan_output_claims(std::vector{first, second});
  const auto &collision = std::get<ClaimError::Collision>(claim_error(plan.error()).failure);
  EXPECT_EQ(collision.description, "page two");
  std::vector<std::string> related;
  // Held in a variable so that the list outlives the loop that reads it.
  const auto list = plan.error().related();
  for (const auto &item : *list) {
    related.push_back(item->message());
  }
  // The related origins keep the order of the first claim, and both messages show the second
  // claim's spelling "X.html", even for the producer that wrote "x.html".
  EXPECT_EQ(related, (std::vector<std::string>{"page one also claims output X.html",
                                               "copied file content/en/x.html claims output "
                                               "X.html"}));
}

} // namespace
} // namespace zarvo::output
