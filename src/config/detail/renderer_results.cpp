// The result step of a renderer profile's validation: which resource and
// SVG output options each result kind needs or forbids.
#include "src/config/detail/renderer_results.h"

#include "lib/ascii/ascii.h"
#include "src/config/renderer/media_type.h"

#include <algorithm>

namespace zarvo::config::detail {
namespace {

using config::RendererOutputForm;

// Html and Mathml take no resource option at all.
Checked<config::RendererResult> validate_text_result(std::string_view word, std::string_view name,
                                                     const RawProfile &raw,
                                                     config::RendererResult result) {
  // Finds one option to point at, in the order tested here and not in the order of the TOML text.
  // With extension and media_type both written, the failure points at media_type.
  std::optional<toml::Span> declared;
  if (raw.media_type) {
    declared = raw.media_type->span;
  } else if (raw.extension) {
    declared = raw.extension->span;
  } else if (raw.materializations) {
    declared = raw.materializations->span;
  } else if (raw.default_output) {
    declared = raw.default_output->span;
  }
  if (declared) {
    return config_failure(std::string(word) + " renderer profile " + std::string(name) +
                              " must not declare resource options",
                          *declared);
  }
  return result;
}

// Builds the set of supported output forms first, then settles the default from its size. A
// returned SvgResult has at least one form, and its default is one of them.
Checked<config::RendererResult> validate_svg_result(std::string_view name, const RawProfile &raw) {
  const std::string label = "SVG renderer profile " + std::string(name);
  if (raw.media_type || raw.extension) {
    // One message covers both options; the place is that of media_type when both are written.
    return config_failure(label + " has fixed image/svg+xml media type and svg extension",
                          raw.media_type ? raw.media_type->span : raw.extension->span);
  }
  if (!raw.materializations) {
    // There is no materializations value to point at, so the failure points at the result value.
    return config_failure(label + " must declare supported materializations", raw.result.span);
  }
  config::SvgResult svg;
  for (const auto &form : raw.materializations->value) {
    // insert reports false for a form already in the set, so the second occurrence is the one
    // refused.
    if (!svg.materializations.insert(form.value).second) {
      return config_failure(label + " materializations must not contain duplicates", form.span);
    }
  }
  // Besides refusing an empty list, this keeps begin() below from being dereferenced on an empty
  // set.
  if (svg.materializations.empty()) {
    return config_failure(label + " materializations must not be empty",
                          raw.materializations->span);
  }
  // The set holds distinct forms, so a size of two means that both are supported, and the written
  // default needs no lookup in the set.
  const bool both = svg.materializations.size() == 2;
  if (!raw.default_output) {
    if (both) {
      return config_failure(label + " with both materializations must declare default_output",
                            raw.materializations->span);
    }
    // With a single form there is nothing to choose, so that form becomes the default.
    svg.default_output = *svg.materializations.begin();
  } else {
    if (!both) {
      return config_failure(label + " must omit default_output when it supports one output form",
                            raw.default_output->span);
    }
    svg.default_output = raw.default_output->value;
  }
  return svg;
}

// Image and link results: media type and extension, no SVG output forms.
Checked<config::RendererResult>
validate_resource_profile(std::string_view name, const RawProfile &raw, bool image_type_required) {
  // Begins with a space so that the word for the kind can go in front: "resource" and profile dot
  // give "resource renderer profile dot".
  const std::string tail = " renderer profile " + std::string(name);
  if (raw.materializations || raw.default_output) {
    return config_failure("resource" + tail + " must not declare SVG output-form options",
                          raw.materializations ? raw.materializations->span
                                               : raw.default_output->span);
  }
  if (!raw.media_type) {
    return config_failure("resource" + tail + " must declare media_type", raw.result.span);
  }
  // From here on the normalized value is used, both for the image test and in the result, not the
  // text as written.
  auto media_type = config::normalize_media_type(raw.media_type->value);
  if (!media_type) {
    return config_failure("resource" + tail + " media_type must be a valid media type",
                          raw.media_type->span);
  }
  // Image and picture profiles ask for this test; links accept any valid media type.
  if (image_type_required && config::media_top_level_type(*media_type) != "image") {
    return config_failure("image" + tail + " media_type must start with image/",
                          raw.media_type->span);
  }
  if (!raw.extension) {
    return config_failure("resource" + tail + " must declare extension", raw.result.span);
  }
  // png passes, while .png and tar.gz fail because of the dot. The case is kept, so PNG is stored
  // as PNG.
  if (!is_ascii_alphanumeric(raw.extension->value)) {
    return config_failure("resource" + tail +
                              " extension must be an unprefixed ASCII alphanumeric filename "
                              "extension",
                          raw.extension->span);
  }
  if (image_type_required) {
    return config::ImageResult{raw.extension->value, std::move(*media_type)};
  }
  return config::LinkResult{raw.extension->value, std::move(*media_type)};
}

} // namespace

// The empty test is needed because all_of is true for an empty range.
bool is_ascii_alphanumeric(std::string_view text) {
  return !text.empty() &&
         std::ranges::all_of(text, [](char c) { return ascii::is_alphanumeric(c); });
}

// Dispatches on the result kind. link leaves the switch and shares the final return, the only call
// that does not require an image type.
Checked<config::RendererResult> validate_renderer_result(std::string_view name,
                                                         const RawProfile &raw) {
  switch (raw.result.value) {
  case RendererResultKind::html:
    return validate_text_result("html", name, raw, config::HtmlResult{});
  case RendererResultKind::mathml:
    return validate_text_result("mathml", name, raw, config::MathmlResult{});
  case RendererResultKind::svg:
    return validate_svg_result(name, raw);
  case RendererResultKind::image:
    return validate_resource_profile(name, raw, true);
  case RendererResultKind::picture: {
    // A picture is checked as an image and then rewrapped, so its failures have the same wording
    // as those of an image.
    auto image = validate_resource_profile(name, raw, true);
    if (!image) {
      return image;
    }
    // Passing true above yields an ImageResult on success, so this get finds its type.
    auto &file = std::get<config::ImageResult>(*image);
    // Has to be computed before the extension is moved out on the next line. svg and SVG both
    // count.
    const bool svg = ascii::equal_ignoring_case(file.extension, "svg");
    return config::PictureResult{std::move(file.extension), svg, std::move(file.media_type)};
  }
  case RendererResultKind::link:
    break;
  }
  return validate_resource_profile(name, raw, false);
}

} // namespace zarvo::config::detail
