/*
 * Maps a request's path to name components below the output folder and builds the redirects that
 * add a missing trailing slash. The path is split first and decoded piece by piece, and one
 * refused piece refuses the whole path.
 */
#include "src/server/files/request_path.h"

#include "lib/url/percent.h"
#include "lib/utf8/utf8.h"

namespace zarvo::server {
namespace {

// A decoded piece that could leave its folder or mean something else on
// another system is refused, and the request with it.
bool is_plain_name(std::string_view name) {
  // The explicit length of 3 is needed because the literal begins with a zero byte, where a plain
  // C string would end.
  return name != "." && name != ".." &&
         name.find_first_of(std::string_view("\0/\\", 3)) == std::string_view::npos &&
         utf8::is_valid(name);
}

} // namespace

std::string join_relative_path(const RelativePath &path) {
  std::string out;
  for (const std::string &component : path) {
    if (!out.empty()) {
      out += '/';
    }
    out += component;
  }
  return out;
}

std::optional<RelativePath> relative_path_for(std::string_view request_path,
                                              std::string_view base_path) {
  std::string_view rest = request_path;
  // For the base path "/" nothing is cut off; the leading slash then only yields an empty piece,
  // which the loop skips.
  if (base_path != "/") {
    if (!rest.starts_with(base_path)) {
      return std::nullopt;
    }
    rest.remove_prefix(base_path.size());
  }
  RelativePath path;
  for (std::string_view left = rest; !left.empty();) {
    const std::size_t slash = left.find('/');
    const std::string_view piece = left.substr(0, slash);
    left = slash == std::string_view::npos ? std::string_view() : left.substr(slash + 1);
    if (piece.empty()) {
      continue;
    }
    // Decoding comes after the split, so an encoded slash stays inside its piece and is_plain_name
    // refuses it instead of it making a new folder level.
    std::string decoded = url::percent_decode(piece);
    if (!is_plain_name(decoded)) {
      return std::nullopt;
    }
    path.push_back(std::move(decoded));
  }
  // Asks the undecoded rest, since the loop has dropped the empty pieces that show a trailing
  // slash.
  if (rest.empty() || rest.ends_with('/')) {
    path.emplace_back("index.html");
  }
  return path;
}

std::string redirect_location(std::string_view request_path,
                              std::optional<std::string_view> query) {
  std::string location(request_path);
  location += '/';
  if (query) {
    location += '?';
    location += *query;
  }
  return location;
}

std::optional<std::string> bare_base_path_redirect(std::string_view request_path,
                                                   std::string_view base_path,
                                                   std::optional<std::string_view> query) {
  // Without this return, "/" would be stripped to nothing below and match an empty request path.
  if (base_path == "/") {
    return std::nullopt;
  }
  while (base_path.ends_with('/')) {
    base_path.remove_suffix(1);
  }
  if (request_path != base_path) {
    return std::nullopt;
  }
  return redirect_location(request_path, query);
}

} // namespace zarvo::server
