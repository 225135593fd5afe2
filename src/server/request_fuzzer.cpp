// Fuzzes what the server reads from a request: the path below a base path,
// the Range header and the event-stream query, and the page text the
// script goes into. Any broken invariant aborts.
#include "src/server/files/range.h"
#include "src/server/files/request_path.h"
#include "src/server/reload/reload.h"

#include "lib/utf8/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Unlike assert, this still stops the run when NDEBUG is defined.
void check(bool condition) {
  if (!condition) {
    std::abort();
  }
}

// Rejecting a path is always allowed. An accepted one must have at least one component, and none
// that could step out of a folder or hide a separator.
void check_path(std::string_view request_path, std::string_view base_path) {
  const auto path = zarvo::server::relative_path_for(request_path, base_path);
  if (!path) {
    return;
  }
  check(!path->empty());
  for (const std::string &component : *path) {
    check(!component.empty() && component != "." && component != "..");
    // The length is given because the set begins with a NUL; read as a C string it would be empty
    // and match nothing.
    check(component.find_first_of(std::string_view("\0/\\", 3)) == std::string::npos);
    check(utf8::is_valid(component));
  }
}

void check_range(std::string_view header, std::uint64_t length) {
  const auto range = zarvo::server::parse_range(header, length);
  if (const auto *bytes = std::get_if<zarvo::server::ByteRange>(&range)) {
    // The end is inclusive, so it must stay below the length; for length 0 no byte range can pass.
    check(bytes->start <= bytes->end && bytes->end < length);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  // One input feeds two arguments: "a\nb" gives first "a" and rest "b". Without a line feed rest
  // is empty.
  const std::size_t cut = input.find('\n');
  const std::string_view first = input.substr(0, cut);
  const std::string_view rest = cut == std::string_view::npos ? "" : input.substr(cut + 1);

  check_path(first, "/");
  check_path(first, "/docs/");
  check_path(first, rest);
  check_range(first, size);
  check_range(first, 0);
  // The largest length exposes overflow in the range arithmetic.
  check_range(first, UINT64_MAX);
  (void)zarvo::server::requested_generation(first);

  const std::string page = zarvo::server::inject_reload_script(rest, first, size);
  // The tag is never empty, so the page must grow.
  check(page.size() > rest.size());
  const std::size_t head = rest.find("</head>");
  // Everything before the insertion point must be unchanged.
  check(page.compare(0, head == std::string_view::npos ? rest.size() : head, rest, 0,
                     head == std::string_view::npos ? rest.size() : head) == 0);
  return 0;
}
