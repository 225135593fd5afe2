/*
 * Checks the values of a picture directive and turns each refusal into an InvalidPicture error
 * with a label and a help text. A source is resolved to an image asset, whose detected size then
 * serves to check or complete a given width and height. Class names are split, checked for repeats
 * and joined again. Field spans count from the start of some enclosing text, so the functions take
 * a base offset and add it before reporting.
 */
#include "src/markdown/picture/checks.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace zarvo::markdown {
namespace {

struct FaultText {
  std::string_view label;
  std::string_view help;
};

// The entries stand in the order of the PictureFault values, which are looked up from 1. Adding or
// moving a fault means changing both places alike.
constexpr std::array<FaultText, 12> kFaults{{
    {"unterminated picture directive",
     "close the standalone picture block with an otherwise empty colon fence of the same length "
     "or longer"},
    {"invalid picture field", "use the required alt, light, and dark fields, with optional "
                              "caption and positive integer width and height fields"},
    {"empty caption", "omit caption when the image needs no visible caption, or provide its text"},
    {"picture cannot resolve its assets",
     "render this Markdown through Zarvo's page or template Markdown APIs"},
    {"dark image ratio differs here", "use visual variants with the same aspect ratio so "
                                      "selecting a color scheme does not change the layout"},
    {"unchecked picture source", "use asset:<id> for a copied image below content/"},
    {"invalid picture asset reference", "use an existing copied asset ID relative to content/, "
                                        "without a leading '/', or '.' or '..' path segments"},
    {"non-image picture source", "use a copied image asset for each picture source"},
    {"zero dimension", "use a positive width or height"},
    {"height does not preserve the image ratio",
     "use dimensions with the light image's intrinsic aspect ratio, or omit them to use its "
     "detected dimensions"},
    {"one dimension is insufficient here",
     "provide both width and height when the light image has no detected dimensions"},
    {"invalid picture class", "use one or more distinct HTML class tokens separated by whitespace"},
}};

// A field at 4 to 9 with base 100 is reported at 104 to 109.
template <class T> SourceRange moved(const config::Spanned<T> &value, std::size_t base) {
  return {base + value.span.start, base + value.span.end};
}

// (a × b + ⌊c / 2⌋) / c, capped at the largest 32-bit value. A very wide or
// tall image scaled down could round its other side to 0, which would hide
// the picture; it keeps at least one pixel.
std::uint32_t derive(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // For width 100 and a light image of 300 by 200 this is (100 × 200 + 150) / 300 = 67. For width
  // 10 and 5000 by 100 it is 3500 / 5000 = 0, raised to 1. The sum fits in 64 bits for all 32-bit
  // inputs, but c must not be 0.
  const std::uint64_t value = (std::uint64_t{a} * b + c / 2) / c;
  return static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>(value, 1, std::numeric_limits<std::uint32_t>::max()));
}

} // namespace

MarkdownError picture_error(PictureFault fault, std::string message, SourceRange span) {
  const FaultText &text = kFaults[static_cast<std::size_t>(fault) - 1];
  return InvalidPicture{std::move(message), std::string(text.label), std::string(text.help), span};
}

// A size with a zero side counts as no size, which also keeps zero out of the divisions in derive.
std::optional<Dimensions> detected_dimensions(const ResolvedAsset &asset) {
  if (!asset.dimensions || asset.dimensions->width == 0 || asset.dimensions->height == 0) {
    return std::nullopt;
  }
  return asset.dimensions;
}

// The tests run from the prefix through the lookup to the image kind, and the first one that fails
// decides which fault is reported.
std::expected<ResolvedAsset, MarkdownError>
resolve_picture_source(std::string_view field, const config::Spanned<std::string> &value,
                       std::size_t span_base, const PageScope &asset_scope) {
  const SourceRange span = moved(value, span_base);
  const std::string name(field);
  constexpr std::string_view prefix = "asset:";
  if (!value.value.starts_with(prefix)) {
    return std::unexpected(
        picture_error(PictureFault::unchecked_source,
                      "Markdown picture " + name + " source must use an asset: reference", span));
  }
  const std::string_view id = std::string_view(value.value).substr(prefix.size());
  auto asset = asset_scope.resolve_asset_reference(id, false);
  if (!asset) {
    return std::unexpected(picture_error(PictureFault::unresolved_asset,
                                         "could not resolve Markdown picture " + name + " asset " +
                                             std::string(id) + ": " + asset.error(),
                                         span));
  }
  if (!asset->image) {
    return std::unexpected(
        picture_error(PictureFault::not_image,
                      "Markdown picture " + name + " source is not an image asset", span));
  }
  // Callers get either a size with two positive sides or none.
  asset->dimensions = detected_dimensions(*asset);
  return std::move(*asset);
}

std::expected<std::optional<Dimensions>, MarkdownError>
check_picture_dimensions(const std::optional<config::Spanned<std::uint32_t>> &width,
                         const std::optional<config::Spanned<std::uint32_t>> &height,
                         std::optional<Dimensions> light, bool dark_has_dimensions,
                         std::size_t span_base) {
  auto fault = [&](PictureFault kind, std::string message,
                   const config::Spanned<std::uint32_t> &field) {
    return std::unexpected(picture_error(kind, std::move(message), moved(field, span_base)));
  };
  // Zeros are refused before anything is compared or derived. If both fields are zero, the width
  // is the one reported.
  for (const auto *field : {&width, &height}) {
    if (*field && (*field)->value == 0) {
      return fault(PictureFault::zero_dimension,
                   "Markdown picture dimensions must be positive integers", **field);
    }
  }
  if (width && height) {
    // The ratios are compared by cross multiplication, so nothing is rounded. For a light image of
    // 300 by 200, 150 by 100 gives 30000 on both sides and passes, while 150 by 101 gives 30000
    // against 30300 and fails. Without a light size any positive pair is taken.
    if (light && std::uint64_t{width->value} * light->height !=
                     std::uint64_t{light->width} * height->value) {
      return fault(PictureFault::distorting_height,
                   "Markdown picture width and height would distort the light image", *height);
    }
    return Dimensions{width->value, height->value};
  }
  if (width || height) {
    // Just one of the two is set here, and the error points at it.
    const config::Spanned<std::uint32_t> &given = width ? *width : *height;
    if (!light) {
      return fault(PictureFault::underivable_dimension,
                   "Markdown picture cannot derive the missing dimension", given);
    }
    if (width) {
      return Dimensions{width->value, derive(width->value, light->height, light->width)};
    }
    // Height 100 with a light image of 300 by 200 gives (300 × 100 + 100) / 200 = 150.
    return Dimensions{derive(light->width, height->value, light->height), height->value};
  }
  // With neither field given, the light size is used only when the dark image has a known size
  // too.
  if (light && dark_has_dimensions) {
    return light;
  }
  // This is success without a size, not a failure.
  return std::optional<Dimensions>();
}

// Gives the tokens in their written order with one blank between them: two blanks between a and b
// shrink to one, while a b a is refused. Tokens are compared byte for byte, so a and A are
// different.
std::expected<std::string, std::string> check_class_tokens(std::string_view text) {
  constexpr std::string_view blanks = "\t\n\f\r ";
  std::vector<std::string_view> tokens;
  for (std::size_t pos = text.find_first_not_of(blanks); pos != std::string_view::npos;
       pos = text.find_first_not_of(blanks, pos)) {
    // The last token may have no blank after it; the search then gives npos, which is cut to the
    // text's length.
    const std::size_t end = std::min(text.find_first_of(blanks, pos), text.size());
    const std::string_view token = text.substr(pos, end - pos);
    if (std::ranges::find(tokens, token) != tokens.end()) {
      return std::unexpected("class must not repeat a token");
    }
    tokens.push_back(token);
    pos = end;
  }
  // Both an empty text and one of blanks alone end up here.
  if (tokens.empty()) {
    return std::unexpected("class must not be empty");
  }
  std::string joined;
  for (std::string_view token : tokens) {
    joined += joined.empty() ? "" : " ";
    joined += token;
  }
  return joined;
}

std::expected<std::string, MarkdownError>
check_picture_class(const config::Spanned<std::string> &value, std::size_t span_base) {
  auto classes = check_class_tokens(value.value);
  if (!classes) {
    // The messages from check_class_tokens begin with the word class so that they read on from
    // this prefix.
    return std::unexpected(picture_error(PictureFault::invalid_class,
                                         "Markdown picture " + classes.error(),
                                         moved(value, span_base)));
  }
  return std::move(*classes);
}

} // namespace zarvo::markdown
