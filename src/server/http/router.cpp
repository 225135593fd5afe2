/*
 * Turns a request target into a response: the query is split off, the path selects the candidate
 * routes, and the method then picks one of them. Because the path is judged first, an unknown path
 * gives 404 and a known one with the wrong method gives 405. Paths are compared as received,
 * without percent-decoding. The handlers get the whole request and split its target again for
 * serve_request.
 */
#include "src/server/http/router.h"

#include "src/server/files/serve_request.h"

#include <algorithm>

namespace zarvo::server {

SplitTarget split_target(std::string_view target) {
  if (const std::size_t scheme = target.find("://");
      !target.starts_with('/') && scheme != std::string_view::npos) {
    const std::size_t path_start = target.find_first_of("/?", scheme + 3);
    target = path_start == std::string_view::npos ? std::string_view() : target.substr(path_start);
  }
  SplitTarget split;
  const std::size_t question = target.find('?');
  split.path = target.substr(0, question);
  if (question != std::string_view::npos) {
    split.query = target.substr(question + 1);
  }
  if (split.path.empty()) {
    split.path = "/";
  }
  return split;
}

Router &Router::route(std::string pattern, Method method, RouteHandler handler) {
  constexpr std::string_view wildcard = "{*";
  Route route{std::move(pattern), false, method, std::move(handler)};
  // "/files/{*rest}" is stored as the prefix "/files/"; the name in the braces is not kept.
  if (const std::size_t at = route.prefix.find(wildcard); at != std::string::npos) {
    route.prefix.erase(at);
    route.catch_all = true;
  }
  routes_.push_back(std::move(route));
  return *this;
}

std::vector<const Router::Route *> Router::matching(std::string_view path) const {
  std::vector<const Route *> exact, caught;
  for (const Route &route : routes_) {
    if (!route.catch_all && path == route.prefix) {
      exact.push_back(&route);
    } else if (route.catch_all && path.size() > route.prefix.size() &&
               path.starts_with(route.prefix)) {
      caught.push_back(&route);
    }
  }
  // One exact match hides the catch-alls even if it has another method, which then ends in 405.
  // The pointers lead into routes_ and would dangle if a route were added while they are in use.
  return exact.empty() ? caught : exact;
}

Response Router::dispatch(const ServerState &state, const IncomingRequest &request) const {
  const std::vector<const Route *> routes = matching(split_target(request.target).path);
  if (routes.empty()) {
    return with_no_store_headers(empty_response(404));
  }
  const auto it =
      std::ranges::find_if(routes, [&](const Route *r) { return r->method == request.method; });
  if (it != routes.end()) {
    return with_no_store_headers((*it)->handler(state, request));
  }
  std::string allow;
  for (const Route *route : routes) {
    allow += allow.empty() ? "" : ", ";
    allow += route->method == Method::Get ? "GET" : "HEAD";
  }
  Response refused = empty_response(405);
  refused.headers.push_back({"Allow", std::move(allow)});
  return with_no_store_headers(std::move(refused));
}

namespace {

// GET: the request's headers go along, so that a Range is honoured.
Response handle_get(const ServerState &state, const IncomingRequest &request) {
  const SplitTarget target = split_target(request.target);
  // The path and query are views into the request's target and the headers are passed by address,
  // so the request must outlive this call.
  return serve_request(state, {target.path, target.query, &request.headers, false});
}

// HEAD: no headers, so a Range never changes the answer.
Response handle_head(const ServerState &state, const IncomingRequest &request) {
  const SplitTarget target = split_target(request.target);
  return serve_request(state, {target.path, target.query, nullptr, true});
}

} // namespace

Router development_router() {
  Router router;
  // A catch-all needs at least one character after its prefix, so "/" has routes of its own.
  router.route("/", Method::Get, handle_get)
      .route("/", Method::Head, handle_head)
      .route("/{*path}", Method::Get, handle_get)
      .route("/{*path}", Method::Head, handle_head);
  return router;
}

} // namespace zarvo::server
