// Renderer requests: uses of an external renderer written in page Markdown,
// as ":::render[profile options]" blocks and ":render[...]`body`" inline.
// The analysis finds a content's requests and hands them to the request
// checks, which validate them against the renderer profiles, the page's
// renderer sources and the licensing records.
#pragma once

#include "src/markdown/directive/header.h"
#include "src/markdown/renderer_request/scan.h"
#include "src/markdown/source_range.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace zarvo::markdown {

enum class RequestPlacement { inline_request, block };
enum class OutputForm { embedded, resource };

// Where a request's licensing comes from.
struct NoLicensing {};
struct RequestLicensingRecord {
  std::string id; // the request's licensing_record option
};
struct ProfileLicensingRecord {
  std::string id; // the profile's own licensing_record
};
using RequestLicensing = std::variant<NoLicensing, RequestLicensingRecord, ProfileLicensingRecord>;

// One validated request.
struct RendererRequest {
  std::string profile;
  RequestPlacement placement = RequestPlacement::block;
  OutputForm output = OutputForm::embedded;
  std::optional<std::string> source; // a declared renderer source; absent: the body
  SourceRange body;
  SourceRange span; // the whole request
  std::optional<std::string> alt;
  std::optional<std::string> label;
  std::optional<std::string> caption;
  std::optional<std::string> class_names;
  std::optional<std::uint32_t> width;
  std::optional<std::uint32_t> height;
  RequestLicensing licensing;
};

// Validates the renderer requests found in a Markdown text of one page:
// gives their records in document order, or the first DirectiveError of
// the profile checks or of the building of the records.
class RendererRequestChecks {
public:
  virtual ~RendererRequestChecks() = default;
  virtual std::expected<std::vector<RendererRequest>, DirectiveError>
  check_requests(std::span<const RawRendererRequest> found) const = 0;
};

} // namespace zarvo::markdown
