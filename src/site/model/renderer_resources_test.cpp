/*
 * Checks how renderer resources are merged, ordered and refused, and how their requests must agree
 * on licensing. The helpers build requests that differ only in page, position and licensing, so
 * each expected order or diagnostic follows from those values alone. The merge tests compare short
 * text lines or diagnostic fields; the licensing test runs a table of request lists through the
 * check.
 */
#include "src/site/model/renderer_resources.h"

#include <gtest/gtest.h>

namespace zarvo::site {
namespace {

// The 64 characters are more than any offset used below, the largest being 9, so each one-byte
// span lies inside the text.
const diagnostics::SharedSource source = std::make_shared<const diagnostics::DiagnosticSource>(
    diagnostics::DiagnosticSource{std::string(64, 'x'), "content/en/a.md", std::nullopt});

// The position is also the span's offset, so a test can tell from a diagnostic's span which
// request it points at. Content and description are the same throughout, which leaves page and
// position to decide the order.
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

TEST(RendererResources, MergesOneFilePerPathWithRequestsInRequestOrder) {
  // Five files at three paths, given out of order. The two at sha256-a.svg arrive with position 1
  // before position 0 and must come out swapped.
  auto consolidated = consolidate_renderer_resources({
      file("zarvo-renderers/sha256-b.svg", "image/svg+xml", {request("page/2.html", 4)}),
      file("zarvo-renderers/sha256-a.svg", "image/svg+xml", {request("b.html", 1)}),
      file("zarvo-renderers/sha256-b.svg", "image/svg+xml", {request("page/10.html", 9)}),
      file("zarvo-renderers/sha256-b.png", "image/png", {request("a.html", 3)}),
      file("zarvo-renderers/sha256-a.svg", "image/svg+xml", {request("b.html", 0)}),
  });
  ASSERT_TRUE(consolidated);
  // The entries follow path order, so the .png stands before the .svg of the same digest.
  // "page/10.html" precedes "page/2.html" because components compare as text, where '1' is less
  // than '2', and not as numbers.
  EXPECT_EQ(lines(*consolidated), (std::vector<std::string>{
                                      "zarvo-renderers/sha256-a.svg: b.html@0 b.html@1",
                                      "zarvo-renderers/sha256-b.png: a.html@3",
                                      "zarvo-renderers/sha256-b.svg: page/10.html@9 page/2.html@4",
                                  }));
}

TEST(RendererResources, RefusesOnePathWithTwoMediaTypes) {
  // The file that arrives first holds the request that sorts last. The diagnostic must therefore
  // lead with a.html at offset 7 and list z.html at offset 1 as related.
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

// A request at `position` with `licensing`: "" none, "r:<id>" its own
// record, "p:<id>" its profile's default.
RendererResourceRequest licensed(std::uint64_t position, std::string licensing) {
  // All requests stand on one page, so their positions alone give the order.
  RendererResourceRequest r = request("a.html", position);
  if (licensing.starts_with("r:")) {
    r.licensing = markdown::RequestLicensingRecord{licensing.substr(2)};
  } else if (licensing.starts_with("p:")) {
    // default_place is not set here, so a related label speaks of the request that inherits the
    // record and not of the profile default.
    r.licensing = markdown::ProfileLicensingRecord{licensing.substr(2)};
  }
  return r;
}

TEST(RendererResources, RequestsOfOneResourceAgreeOnTheirLicensingRecord) {
  // Null records are enough, because agreement is decided by the IDs; the map only has to contain
  // each ID that the agreeing cases name.
  licensing::ResolvedRecords records;
  records.emplace("cc", nullptr);
  records.emplace("mit", nullptr);
  // The related labels leave out the first request, which is the diagnostic's main place. For
  // "r:cc", "", "p:mit" the main place is the cc request, and the labels describe the undeclared
  // one and then the inherited one.
  const struct {
    std::vector<std::string> requests;
    const char *failure; // "" when the requests agree
    std::vector<std::string> related;
  } cases[] = {
      {{"", ""}, "", {}},
      {{"r:cc", "p:cc"}, "", {}},
      {{"r:cc"}, "", {}},
      {{"r:cc", "", "p:mit"},
       "has both declared and undeclared licensing requests",
       {"this request has no licensing declaration",
        "this request inherits a profile licensing record"}},
      {{"", "r:cc"},
       "has both declared and undeclared licensing requests",
       {"this request selects a licensing record"}},
      {{"p:cc", "r:mit"},
       "has conflicting licensing records",
       {"this request selects a licensing record"}},
  };
  for (const auto &c : cases) {
    std::vector<RendererResourceRequest> requests;
    for (std::size_t i = 0; i < c.requests.size(); ++i) {
      // The index becomes the position, so the requests are already in request order; the check
      // itself does not sort.
      requests.push_back(licensed(i, c.requests[i]));
    }
    std::vector<RendererResourceFile> resources{
        file("zarvo-renderers/sha256-a.svg", "image/svg+xml", std::move(requests))};
    auto checked = check_renderer_resource_licensing(resources, records);
    // An empty failure text starts with its terminator. Such a case ends here, since a successful
    // result has no error to read.
    if (!*c.failure) {
      EXPECT_TRUE(checked) << c.requests.size();
      continue;
    }
    ASSERT_FALSE(checked);
    EXPECT_EQ(checked.error().message,
              std::string("renderer resource zarvo-renderers/sha256-a.svg ") + c.failure);
    std::vector<std::string> related;
    for (const auto &origin : checked.error().related) {
      related.push_back(origin.label);
    }
    EXPECT_EQ(related, c.related);
  }
}

} // namespace
} // namespace zarvo::site
