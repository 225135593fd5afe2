/*
 * Tests target splitting, route choice and the no-store wrapper without a network. The fixture
 * calls dispatch directly with a state whose output directory is not meant to exist, so a 200
 * cannot come from a file. Route choice is tested with stub handlers first, then with the real
 * development routes.
 */
#include "src/server/http/router.h"

#include <gtest/gtest.h>

namespace zarvo::server {
namespace {

TEST(SplitTarget, SeparatesPathAndQuery) {
  const std::tuple<std::string_view, std::string_view, std::optional<std::string_view>> cases[] = {
      {"/", "/", std::nullopt},
      {"/a/b?x=1&y", "/a/b", "x=1&y"},
      {"/a?", "/a", ""},
      {"/a?b?c", "/a", "b?c"},
      {"?q", "/", "q"},
      {"", "/", std::nullopt},
      {"http://localhost:1111/docs/?a", "/docs/", "a"},
      {"http://localhost:1111", "/", std::nullopt},
      {"http://localhost:1111?x", "/", "x"},
  };
  // "/a?" has an empty query while "/" has none, so the comparison keeps the optional and does not
  // treat the two alike.
  for (const auto &[target, path, query] : cases) {
    const SplitTarget split = split_target(target);
    EXPECT_EQ(split.path, path) << target;
    EXPECT_EQ(split.query, query) << target;
  }
}

class RouterTest : public ::testing::Test {
protected:
  RouterTest() : channel_(make_watch_channel(ReloadGeneration{"/", "/nonexistent", 1})) {}

  Response dispatch(const Router &router, Method method, std::string_view target) {
    const ServerState state{channel_.second};
    return router.dispatch(state, {method, target, {}});
  }

  // Holding the pair keeps the sender alive beside its receiver for the whole test.
  std::pair<ReloadSender, ReloadReceiver> channel_;
};

TEST_F(RouterTest, ExactBeforeCatchAllAndMethodsChecked) {
  Router router;
  // Each stub answers with its own status, so the status alone tells which route was chosen.
  const auto answer = [](unsigned status) {
    return
        [status](const ServerState &, const IncomingRequest &) { return empty_response(status); };
  };
  // The catch-all comes first, yet GET "/files/" gives 202: nothing follows the prefix there, so
  // only the exact routes match.
  router.route("/files/{*rest}", Method::Get, answer(201))
      .route("/files/", Method::Get, answer(202))
      .route("/files/", Method::Head, answer(203));
  // HEAD "/files/a" reaches only the catch-all, which knows GET, hence 405. "/files" lacks the
  // final slash and matches no pattern, hence 404.
  const std::tuple<Method, std::string_view, unsigned> cases[] = {
      {Method::Get, "/files/a/b", 201}, {Method::Get, "/files/", 202},
      {Method::Head, "/files/", 203},   {Method::Head, "/files/a", 405},
      {Method::Other, "/files/", 405},  {Method::Get, "/other", 404},
      {Method::Get, "/files", 404},     {Method::Get, "*", 404},
  };
  for (const auto &[method, target, status] : cases) {
    const Response response = dispatch(router, method, target);
    EXPECT_EQ(response.status, status) << target;
    // Every answer of the router, its refusals included, forbids caching.
    EXPECT_EQ(*response.header("cache-control"), "no-store") << target;
    EXPECT_EQ(*response.header("X-Content-Type-Options"), "nosniff") << target;
  }
  // The methods stand in the order their routes were added. The catch-all's GET is not listed
  // again, since matching returned the exact routes alone.
  EXPECT_EQ(*dispatch(router, Method::Other, "/files/").header("Allow"), "GET, HEAD");
}

TEST_F(RouterTest, TheDevelopmentRouterRefusesOtherMethodsEverywhere) {
  const Router router = development_router();
  for (const char *target : {"/", "/index.html", "/a/b/c"}) {
    EXPECT_EQ(dispatch(router, Method::Other, target).status, 405U) << target;
    // This 404 comes from the handler, not from the router: the 405 above shows that the path has
    // a route.
    EXPECT_EQ(dispatch(router, Method::Get, target).status, 404U) << target;
  }
  // The script is answered although there is no output to read it from.
  EXPECT_EQ(dispatch(router, Method::Get, "/__zarvo/reload.js").status, 200U);
}

TEST(WithNoStoreHeaders, ReplacesWhatIsThere) {
  Response response = empty_response(200);
  // Names are matched without regard to case. The first Cache-Control keeps its place and spelling
  // but gets the new value, the second is removed, and the missing nosniff header is added at the
  // end.
  response.headers = {{"cache-control", "no-cache"}, {"X-A", "1"}, {"Cache-Control", "max-age=9"}};
  response = with_no_store_headers(std::move(response));
  EXPECT_EQ(response.headers, (std::vector<Header>{{"cache-control", "no-store"},
                                                   {"X-A", "1"},
                                                   {"X-Content-Type-Options", "nosniff"}}));
}

} // namespace
} // namespace zarvo::server
