// The development server's router: routes by path pattern and method, and
// the one wrapper every response passes through.
#pragma once

#include "src/server/reload_generation.h"
#include "src/server/response.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::server {

enum class Method { Get, Head, Other };

// A request as the router sees it.
struct IncomingRequest {
  Method method = Method::Get;
  std::string_view target; // the request target exactly as received
  std::vector<Header> headers;
};

// The target's path (still percent-encoded; "/" for an empty path) and its
// query (after the first "?"; absent without "?"). An absolute-form target
// (http://host/path) gives its path.
struct SplitTarget {
  std::string_view path;
  std::optional<std::string_view> query;
};
SplitTarget split_target(std::string_view target);

using RouteHandler = std::function<Response(const ServerState &, const IncomingRequest &)>;

class Router {
public:
  // `pattern` is an exact path ("/") or a prefix ending in a catch-all
  // segment ("/{*path}", which matches every path that continues after the
  // prefix). Exact patterns win over catch-alls; otherwise the first added.
  Router &route(std::string pattern, Method method, RouteHandler handler);

  // The handler's response; 405 with an Allow header when a pattern
  // matches but not for this method; 404 when no pattern matches. Every
  // response passes through with_no_store_headers.
  Response dispatch(const ServerState &state, const IncomingRequest &request) const;

private:
  struct Route {
    std::string prefix; // the exact path, or the part before the catch-all
    bool catch_all = false;
    Method method;
    RouteHandler handler;
  };
  // The routes of the first pattern that matches `path`, best match first.
  std::vector<const Route *> matching(std::string_view path) const;

  std::vector<Route> routes_;
};

// The router of `serve`: GET and HEAD on "/" and "/{*path}", answered by
// serve_request over the published output.
Router development_router();

} // namespace zarvo::server
