/*
 * Decides whether a renderer's bytes fit the requested form and shapes them into an EmbeddedOutput
 * or a ResourceOutput. A resource goes through check_resource, which names the bytes by their
 * digest; embedded output goes through embedded_text, which may hand back rewritten text. The
 * first check to fail ends the call, and its text reaches the caller unchanged.
 */
#include "src/renderer/check_output.h"

#include "lib/digest/digest.h"
#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"
#include "src/renderer/check_xml.h"

namespace zarvo::renderer {
namespace {

std::unexpected<std::string> fail(std::string text) {
  return std::unexpected(std::move(text));
}

// The extension of a resource, or a failure when the result gives none.
std::expected<std::string, std::string> check_resource_content(const config::RendererResult &result,
                                                               std::string_view bytes) {
  if (std::holds_alternative<config::HtmlResult>(result) ||
      std::holds_alternative<config::MathmlResult>(result)) {
    return fail("selected renderer result cannot produce a resource");
  }
  const auto *picture = std::get_if<config::PictureResult>(&result);
  if (std::holds_alternative<config::SvgResult>(result) || (picture && picture->svg)) {
    // Only pass or fail counts here. The rewritten text is dropped, so the resource keeps the
    // bytes the program wrote.
    if (auto checked = check_xml_renderer_output(bytes, "svg", "SVG", std::nullopt); !checked) {
      return fail(std::move(checked.error()));
    }
  }
  if (std::holds_alternative<config::SvgResult>(result)) {
    return std::string("svg");
  }
  if (picture) {
    return picture->extension;
  }
  if (const auto *image = std::get_if<config::ImageResult>(&result)) {
    return image->extension;
  }
  // Reached by elimination. std::get throws for any other alternative, so a result type added to
  // the variant needs its own case above.
  return std::get<config::LinkResult>(result).extension;
}

std::expected<RendererOutput, std::string> check_resource(const config::RendererResult &result,
                                                          std::string bytes) {
  // Runs before the result type is looked at, so empty bytes give this text even for a result that
  // has no resource form.
  if (bytes.empty()) {
    return fail("renderer returned empty output");
  }
  auto extension = check_resource_content(result, bytes);
  if (!extension) {
    return fail(std::move(extension.error()));
  }
  // The digest must be taken before the bytes are moved into the output below. Equal bytes with an
  // equal extension give the same path.
  auto path = output::validate_output_path("zarvo-renderers/sha256-" + digest::sha256(bytes).hex() +
                                           "." + *extension);
  if (!path) {
    return fail(std::move(path.error()));
  }
  return ResourceOutput{std::move(*path), std::move(bytes)};
}

std::expected<std::string, std::string> embedded_text(const config::RendererResult &result,
                                                      std::string bytes) {
  if (std::holds_alternative<config::HtmlResult>(result)) {
    if (!utf8::is_valid(bytes)) {
      return fail("HTML renderer returned non-UTF-8 embedded output");
    }
    return bytes;
  }
  if (std::holds_alternative<config::MathmlResult>(result)) {
    // Returns the checker's text, not the input: "<?xml version='1.0'?><math/>" comes back as
    // "<math/>".
    return check_xml_renderer_output(bytes, "math", "MathML", std::nullopt);
  }
  if (std::holds_alternative<config::SvgResult>(result)) {
    return check_xml_renderer_output(bytes, "svg", "SVG", std::nullopt);
  }
  return fail("selected renderer result cannot be embedded");
}

} // namespace

std::expected<RendererOutput, std::string>
check_renderer_output(const config::RendererProfile &profile, config::RendererOutputForm form,
                      std::string bytes) {
  if (form == config::RendererOutputForm::resource) {
    return check_resource(profile.result, std::move(bytes));
  }
  auto text = embedded_text(profile.result, std::move(bytes));
  if (!text) {
    return fail(std::move(text.error()));
  }
  // Trimming serves the test alone, and the text keeps its outer white space: "<b>x</b>\n" passes
  // with its newline. Blank SVG does not get this far, as the XML check already rejects it as
  // malformed.
  if (utf8::trim_white_space(*text).empty()) {
    return fail("renderer returned empty embedded output");
  }
  return EmbeddedOutput{std::move(*text)};
}

} // namespace zarvo::renderer
