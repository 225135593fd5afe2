// What replaces a renderer request in its page: the markup made from the
// request's outputs (the embedded text, an img element, a link, or a light
// and dark picture), and the resource files that the page must publish,
// each with the request that produced it.
#pragma once

#include "src/config/locale_id.h"
#include "src/config/renderer/profile.h"
#include "src/markdown/error.h"
#include "src/markdown/renderer_request/renderer_request.h"
#include "src/markdown/scope.h"
#include "src/renderer/output.h"
#include "src/site/page/prepared_markdown.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zarvo::site {

// Where a request stands: its page and content, for URLs and provenance.
struct RendererRequestPlace {
  std::string_view base_path;        // put before every resource URL
  std::string_view page_output_path; // the page's output path text
  const bcp47::Locale &locale;
  std::string_view content_name;
  // The content's own text under its path, shared by its resource records.
  diagnostics::SharedSource content_source;
};

// The outputs of a request's runs: one output, or a picture's light output
// followed by its dark one.
struct RendererRunOutputs {
  renderer::RendererOutput first;
  std::optional<renderer::RendererOutput> dark;
};

// The replacement HTML of one request; its resource records are appended to
// `resources` only when the whole request succeeds. Failures are
// RendererFailed at the request: an embedded SVG that refuses the request's
// class, or picture dimensions that do not fit.
std::expected<std::string, markdown::MarkdownError>
renderer_output_markup(const markdown::RendererRequest &request,
                       const config::RendererProfile &profile, const RendererRequestPlace &place,
                       RendererRunOutputs outputs, std::vector<RendererResourceFile> &resources);

// The dimensions a picture is written with: the width and height options,
// the missing one derived from the light image, or the light image's own.
// Fails with "light and dark picture images have different aspect ratios",
// "picture width and height would distort the light image" or "picture
// cannot derive the missing dimension".
std::expected<std::optional<markdown::Dimensions>, std::string>
picture_dimensions(std::optional<markdown::Dimensions> light,
                   std::optional<markdown::Dimensions> dark, std::optional<std::uint32_t> width,
                   std::optional<std::uint32_t> height);

// The dimensions in the header of a PNG, JPEG, GIF or WebP image, the
// format told by its first bytes; nothing for other bytes.
std::optional<markdown::Dimensions> image_bytes_dimensions(std::string_view bytes);

} // namespace zarvo::site
