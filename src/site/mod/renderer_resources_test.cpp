/*
 * Checks the merging of renderer resources by path, and its refusal when one path has two media
 * types. The helpers build requests and files that differ only in the fields under test, and
 * flatten results to short text lines. Inputs are handed over out of order on purpose, so that the
 * expected order can only come from the sorting.
 */
#include "src/site/mod/renderer_resources.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

// One source serves all requests, so they are told apart by page and position alone.
const diagnostics::SharedSource source = std::make_shared<const diagnostics::DiagnosticSource>(
    diagnostics::DiagnosticSource{std::string(64, 'x'), "content/en/a.md", std::nullopt});

// The span starts at the position, so a diagnostic's offset tells which request it points at.
RendererResourceRequest request(const char *page, std::uint64_t position) {
  RendererResourceRequest r;
  r.description = "renderer resource";
  r.page_output = page;
  r.content = "body";
  r.position = position;
  r.source_code = source;
  r.span = {position, 1};
  return r;
}

// The bytes are the same for each file, as the merge does not compare them.
RendererResourceFile file(const char *path, const char *media_type,
                          std::vector<RendererResourceRequest> requests) {
  return {path, "bytes", media_type, std::move(requests), nullptr};
}

// "path: page@position ..." of every consolidated resource.
std::vector<std::string> lines(const std::vector<RendererResourceFile> &resources) {
  std::vector<std::string> out;
  for (const RendererResourceFile &resource : resources) {
    std::string line = resource.path + ":";
    for (const RendererResourceRequest &r : resource.requests) {
      line += " " + r.page_output + "@" + std::to_string(r.position);
    }
    out.push_back(line);
  }
  return out;
}

// Five files on three paths become three. The two requests for b.html are sorted by position, 0
// before 1. For sha256-b.svg, page/10.html comes before page/2.html although its position 9 is the
// higher one: the page path outranks the position, and paths do not compare by number.
TEST(RendererResources, MergesOneFilePerPathWithRequestsInRequestOrder) {
  auto consolidated = consolidate_renderer_resources({
      file("zarvo-renderers/sha256-b.svg", "image/svg+xml", {request("page/2.html", 4)}),
      file("zarvo-renderers/sha256-a.svg", "image/svg+xml", {request("b.html", 1)}),
      file("zarvo-renderers/sha256-b.svg", "image/svg+xml", {request("page/10.html", 9)}),
      file("zarvo-renderers/sha256-b.png", "image/png", {request("a.html", 3)}),
      file("zarvo-renderers/sha256-a.svg", "image/svg+xml", {request("b.html", 0)}),
  });
  ASSERT_TRUE(consolidated);
  EXPECT_EQ(lines(*consolidated), (std::vector<std::string>{
                                      "zarvo-renderers/sha256-a.svg: b.html@0 b.html@1",
                                      "zarvo-renderers/sha256-b.png: a.html@3",
                                      "zarvo-renderers/sha256-b.svg: page/10.html@9 page/2.html@4",
                                  }));
}

// The request on a.html arrives second but sorts first, so the error points at offset 7 and the
// one on z.html, at offset 1, becomes the related location.
TEST(RendererResources, RefusesOnePathWithTwoMediaTypes) {
  auto consolidated = consolidate_renderer_resources({
      file("zarvo-renderers/sha256-a.svg", "image/svg+xml", {request("z.html", 1)}),
      file("zarvo-renderers/sha256-a.svg", "text/plain", {request("a.html", 7)}),
  });
  ASSERT_FALSE(consolidated);
  const errors::RendererResourceDiagnostic &error = consolidated.error();
  EXPECT_EQ(error.message,
            "renderer resource zarvo-renderers/sha256-a.svg has conflicting declared media types");
  EXPECT_EQ(error.label, "this renderer request");
  EXPECT_EQ(error.span.offset, 7u); // a.html sorts first
  ASSERT_EQ(error.related.size(), 1u);
  EXPECT_EQ(error.related[0].label, "other renderer request here");
  EXPECT_EQ(error.related[0].span.offset, 1u);
}

} // namespace
} // namespace zarvo::site
