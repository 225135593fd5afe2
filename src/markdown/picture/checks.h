// The checks of a picture block's fields: sources, dimensions and classes.
// Spans in errors are the field's value span moved by `span_base`, the
// body's offset in the Markdown text.
#pragma once

#include "src/markdown/error.h"
#include "src/markdown/picture/fields.h"
#include "src/markdown/scope.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::markdown {

// The detected dimensions of an asset, when both are above zero: an image
// whose reader reports a zero width or height has no usable dimensions.
std::optional<Dimensions> detected_dimensions(const ResolvedAsset &asset);

// The asset that the "light" or "dark" field names: an "asset:" reference,
// resolved in the asset scope (never as a kit template), to an image.
std::expected<ResolvedAsset, MarkdownError>
resolve_picture_source(std::string_view field, const config::Spanned<std::string> &value,
                       std::size_t span_base, const PageScope &asset_scope);

// The picture's dimensions: both fields as given (checked against the light
// image's ratio when it has dimensions); one field with the other derived
// from the light image, rounded half up; neither: the light image's, when
// the dark image has dimensions too.
std::expected<std::optional<Dimensions>, MarkdownError>
check_picture_dimensions(const std::optional<config::Spanned<std::uint32_t>> &width,
                         const std::optional<config::Spanned<std::uint32_t>> &height,
                         std::optional<Dimensions> light, bool dark_has_dimensions,
                         std::size_t span_base);

// The class tokens of `text` (split at ASCII white space) joined by single
// spaces; "class must not be empty" without one, "class must not repeat a
// token" when one repeats.
std::expected<std::string, std::string> check_class_tokens(std::string_view text);

// check_class_tokens as a picture error on the class field.
std::expected<std::string, MarkdownError>
check_picture_class(const config::Spanned<std::string> &value, std::size_t span_base);

// The picture errors by the rows of their table, 1 to 12; each has its fixed
// label and help, and `message` when the row's message has data.
enum class PictureFault {
  unterminated = 1,
  fields,
  empty_caption,
  no_asset_scope,
  ratio_mismatch,
  unchecked_source,
  unresolved_asset,
  not_image,
  zero_dimension,
  distorting_height,
  underivable_dimension,
  invalid_class,
};
MarkdownError picture_error(PictureFault fault, std::string message, SourceRange span);

} // namespace zarvo::markdown
