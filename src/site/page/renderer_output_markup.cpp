/*
 * Turns the finished outputs of one renderer request into replacement HTML and resource records.
 * Embedded text is returned as it is, or goes through the XML check when the request has class
 * names. Resource outputs go through ResourceRecords, which holds the file records while the img,
 * link or picture markup is built. Those records move to the caller's vector last, so a failed
 * request leaves it untouched.
 */
#include "src/site/page/renderer_output_markup.h"

#include "src/asset/image_size.h"
#include "src/asset/site_urls.h"
#include "src/markdown/picture/picture.h"
#include "src/renderer/check_output.h"
#include "src/renderer/check_xml.h"

#include "lib/html/escape.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zarvo::site {
namespace {

using config::RendererProfile;
using markdown::Dimensions;
using markdown::RendererRequest;

// Places a message at the request's span. The staged test is the same as in
// run_page_renderer_request, so keep the two in step. No diagnostics are attached, because the run
// itself has already succeeded here.
std::unexpected<markdown::MarkdownError>
failed_at(const RendererRequest &request, const RendererProfile &profile, std::string message) {
  const bool staged =
      profile.protocol == config::RendererProtocol::workspace && !request.source.has_value();
  return std::unexpected(markdown::MarkdownError(
      markdown::RendererFailed{request.span, staged, std::nullopt, std::move(message)}));
}

// Any result other than these three, such as SvgResult, falls through to SVG; a new result kind
// with another type needs its own branch.
std::string media_type_of(const config::RendererResult &result) {
  if (const auto *image = std::get_if<config::ImageResult>(&result)) {
    return image->media_type;
  }
  if (const auto *picture = std::get_if<config::PictureResult>(&result)) {
    return picture->media_type;
  }
  if (const auto *link = std::get_if<config::LinkResult>(&result)) {
    return link->media_type;
  }
  return "image/svg+xml";
}

// In-memory bytes for the image header readers.
class BytesSource final : public asset::ByteSource {
public:
  // Keeps only a view, so the bytes must outlive this object.
  explicit BytesSource(std::string_view bytes) : bytes_(bytes) {}
  bool read(std::uint64_t offset, unsigned char *into, std::size_t size) const override {
    // The offset is tested first so that the subtraction cannot wrap: with 10 bytes, offset 8 and
    // size 4 fails because 4 > 2.
    if (offset > bytes_.size() || size > bytes_.size() - offset) {
      return false;
    }
    std::memcpy(into, bytes_.data() + offset, size);
    return true;
  }

private:
  std::string_view bytes_;
};

// Builds the records of one request's resources.
struct ResourceRecords {
  // The request, profile and place are held by reference and must outlive this object.
  const RendererRequest &request;
  const RendererProfile &profile;
  const RendererRequestPlace &place;
  std::vector<RendererResourceFile> made;

  std::string url(const renderer::ResourceOutput &output) const {
    return asset::site_url(place.base_path, output.path.portable_text());
  }

  void add(const renderer::ResourceOutput &output, std::string description, std::string kind,
           std::string label) {
    RendererResourceRequest producer;
    producer.licensing = request.licensing;
    // The profile's own licensing place is added only when the request holds a
    // ProfileLicensingRecord and the profile has a record to point at.
    if (std::holds_alternative<markdown::ProfileLicensingRecord>(request.licensing) &&
        profile.licensing_record) {
      producer.default_place = LicensingDefaultPlace{profile.licensing_record->source_code,
                                                     profile.licensing_record->span};
    }
    producer.description = std::move(description);
    producer.page_output = std::string(place.page_output_path);
    producer.content = std::string(place.content_name);
    producer.position = request.span.start;
    producer.source_code = place.content_source;
    // Turns start and end into start and length: 10 to 30 becomes {10, 20}. An end at or before
    // the start gives length 0 instead of wrapping.
    producer.span = {request.span.start, request.span.end > request.span.start
                                             ? request.span.end - request.span.start
                                             : 0};
    producer.locale = place.locale;
    producer.kind = std::move(kind);
    producer.label = std::move(label);
    made.push_back({output.path.text(),
                    output.bytes,
                    media_type_of(profile.result),
                    {std::move(producer)},
                    nullptr});
  }
};

std::string img_markup(const std::string &url, std::string_view alt) {
  std::string html = "<img src=\"";
  html::append_escaped(html, url, html::Escape::Attribute);
  html += "\" alt=\"";
  html::append_escaped(html, alt, html::Escape::Attribute);
  html += "\">";
  return html;
}

std::string link_markup(const std::string &url, std::string_view label) {
  std::string html = "<a href=\"";
  html::append_escaped(html, url, html::Escape::Attribute);
  html += "\">";
  html::append_escaped(html, label, html::Escape::Attribute);
  html += "</a>";
  return html;
}

// Settles the size first, so images that do not fit fail before anything is recorded. Bytes of an
// unrecognised format, such as SVG, give no dimensions.
std::expected<std::string, markdown::MarkdownError>
picture_markup(ResourceRecords &records, const renderer::ResourceOutput &light,
               const renderer::ResourceOutput &dark) {
  const RendererRequest &request = records.request;
  auto dimensions =
      picture_dimensions(image_bytes_dimensions(light.bytes), image_bytes_dimensions(dark.bytes),
                         request.width, request.height);
  if (!dimensions) {
    return failed_at(request, records.profile, std::move(dimensions.error()));
  }
  const std::string alt = request.alt.value_or("");
  records.add(light, "light picture renderer resource", "image", alt);
  records.add(dark, "dark picture renderer resource", "image", alt);
  return markdown::write_picture_html(records.url(light), records.url(dark), alt, request.caption,
                                      request.class_names, *dimensions);
}

std::expected<std::string, markdown::MarkdownError>
resource_markup(ResourceRecords &records, const renderer::ResourceOutput &resource) {
  const RendererRequest &request = records.request;
  const bool link = std::holds_alternative<config::LinkResult>(records.profile.result);
  // The record's label falls back from label to alt to empty text; the markup below uses label for
  // a link and alt for an image, without that fallback.
  records.add(resource, "renderer resource", link ? "link" : "image",
              request.label.value_or(request.alt.value_or("")));
  if (link) {
    return link_markup(records.url(resource), request.label.value_or(""));
  }
  return img_markup(records.url(resource), request.alt.value_or(""));
}

std::uint32_t clamp_to_u32(std::uint64_t value) {
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(value, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

std::expected<std::optional<Dimensions>, std::string>
picture_dimensions(std::optional<Dimensions> light, std::optional<Dimensions> dark,
                   std::optional<std::uint32_t> width, std::optional<std::uint32_t> height) {
  using U = std::uint64_t;
  // Cross multiplication in 64 bits compares the ratios exactly, without overflow or division: for
  // a light 800x600, a dark 400x300 gives 240000 on both sides, but 400x400 gives 240000 against
  // 320000. An unknown size skips the check.
  if (light && dark && U{dark->width} * light->height != U{dark->height} * light->width) {
    return std::unexpected("light and dark picture images have different aspect ratios");
  }
  if (width && height) {
    // The match must be exact, with no rounding tolerance; without light dimensions the pair is
    // accepted as given.
    if (light && U{light->height} * *width != U{light->width} * *height) {
      return std::unexpected("picture width and height would distort the light image");
    }
    return Dimensions{*width, *height};
  }
  if (width || height) {
    // A light image of zero width or height cannot serve to derive the other side.
    const bool usable = light && (width ? light->width != 0 : light->height != 0);
    if (!usable) {
      return std::unexpected("picture cannot derive the missing dimension");
    }
    if (width) {
      // Adding half the divisor rounds to nearest: for 800x600 and width 333, (199800 + 400) / 800
      // gives 250. An extreme ratio is capped at the 32-bit maximum.
      return Dimensions{
          *width, clamp_to_u32((U{light->height} * *width + light->width / 2) / light->width)};
    }
    return Dimensions{clamp_to_u32((U{light->width} * *height + light->height / 2) / light->height),
                      *height};
  }
  return light;
}

// Picks the reader by signature alone. The 12-byte minimum for WebP keeps substr(8, 4) from
// throwing on a short input.
std::optional<Dimensions> image_bytes_dimensions(std::string_view bytes) {
  std::optional<asset::ImageFormat> format;
  if (bytes.starts_with("\x89PNG\r\n\x1A\n")) {
    format = asset::ImageFormat::png;
  } else if (bytes.starts_with("\xFF\xD8")) {
    format = asset::ImageFormat::jpeg;
  } else if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) {
    format = asset::ImageFormat::gif;
  } else if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
    format = asset::ImageFormat::webp;
  }
  if (!format) {
    return std::nullopt;
  }
  return asset::read_image_dimensions(*format, BytesSource(bytes));
}

std::expected<std::string, markdown::MarkdownError>
renderer_output_markup(const RendererRequest &request, const RendererProfile &profile,
                       const RendererRequestPlace &place, RendererRunOutputs outputs,
                       std::vector<RendererResourceFile> &resources) {
  if (auto *embedded = std::get_if<renderer::EmbeddedOutput>(&outputs.first)) {
    if (!request.class_names) {
      return std::move(embedded->text);
    }
    // The text from the check is returned, not the input, since it carries the added class.
    auto checked =
        renderer::check_xml_renderer_output(embedded->text, "svg", "SVG", *request.class_names);
    if (!checked) {
      return failed_at(request, profile, std::move(checked.error()));
    }
    return std::move(*checked);
  }
  ResourceRecords records{request, profile, place, {}};
  // From here on the outputs must be resources; std::get throws for an embedded one.
  const auto &first = std::get<renderer::ResourceOutput>(outputs.first);
  // The presence of a dark output, not the profile's result kind, selects the picture path.
  auto html = outputs.dark ? picture_markup(records, first,
                                            std::get<renderer::ResourceOutput>(*outputs.dark))
                           : resource_markup(records, first);
  if (html) {
    std::ranges::move(records.made, std::back_inserter(resources));
  }
  return html;
}

} // namespace zarvo::site
