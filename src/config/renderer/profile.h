// Validated renderer profiles: what an external renderer program is, how it
// is run, what it produces and with which arguments it starts for inline and
// block requests. The configuration validation makes them from the raw
// [renderers] tables; the runners, the cache and the request checks read them.
#pragma once

#include "src/config/parse/enums.h"
#include "src/config/parse/read_error.h"
#include "src/diagnostics/diagnostic.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zarvo::config {

// Embedded in the page, or published as a separate resource file.
using RendererOutputForm = Materialization;

enum class RendererPlacement { inline_request, block };
// A picture runs twice, light then dark; every other result runs once.
enum class RendererAppearance { light, dark, single };

// The argument lists of one placement: one list, or a picture's light and
// dark lists. Placeholders such as "{output_file}" are still in the texts.
struct DirectArguments {
  std::vector<std::string> arguments;
  friend bool operator==(const DirectArguments &, const DirectArguments &) = default;
};
struct AppearanceArguments {
  std::vector<std::string> light;
  std::vector<std::string> dark;
  friend bool operator==(const AppearanceArguments &, const AppearanceArguments &) = default;
};
using PlacementArguments = std::variant<DirectArguments, AppearanceArguments>;

// What a profile's program produces, with its derived settings. Media types
// are in the parser's normal form (lower-case type and subtype).
struct HtmlResult {
  friend bool operator==(const HtmlResult &, const HtmlResult &) = default;
};
struct MathmlResult {
  friend bool operator==(const MathmlResult &, const MathmlResult &) = default;
};
struct SvgResult {
  std::set<RendererOutputForm> materializations; // never empty
  RendererOutputForm default_output = RendererOutputForm::embedded;
  friend bool operator==(const SvgResult &, const SvgResult &) = default;
};
struct ImageResult {
  std::string extension;
  std::string media_type;
  friend bool operator==(const ImageResult &, const ImageResult &) = default;
};
struct PictureResult {
  std::string extension;
  bool svg = false; // the extension is "svg" in any letter case
  std::string media_type;
  friend bool operator==(const PictureResult &, const PictureResult &) = default;
};
struct LinkResult {
  std::string extension;
  std::string media_type;
  friend bool operator==(const LinkResult &, const LinkResult &) = default;
};
using RendererResult =
    std::variant<HtmlResult, MathmlResult, SvgResult, ImageResult, PictureResult, LinkResult>;

// A profile's licensing record, with where zarvo.toml names it. The source
// is filled by the configuration loader once the file's text is shared.
struct ProfileLicensingRecord {
  std::string id;
  diagnostics::Span span;
  diagnostics::SharedSource source_code;
};

struct RendererProfile {
  RendererProtocol protocol = RendererProtocol::stream;
  std::string program; // as written
  std::uint64_t timeout_seconds = 1;
  std::string cache_identity;
  std::set<RendererInput> inputs; // never empty
  RendererResult result;
  // Present exactly for a workspace profile that accepts a body.
  std::optional<std::string> input_extension;
  std::optional<PlacementArguments> inline_arguments;
  std::optional<PlacementArguments> block_arguments;
  std::optional<ProfileLicensingRecord> licensing_record;
};

// The renderer part of the site configuration.
struct RendererConfig {
  std::map<std::string, RendererProfile, std::less<>> profiles; // by name bytes
  std::set<std::string, std::less<>> known_licensing_records;
};

// The kind a result was made from; its name is the word zarvo.toml uses.
RendererResultKind result_kind(const RendererResult &result);
std::string_view result_kind_name(const RendererResult &result);

// The argument list that one run of `placement` and `appearance` starts the
// program with: the profile's own list. Fails with "selected profile does
// not support this placement", "selected renderer profile has no appearance
// variants" or "selected picture renderer requires an appearance variant".
std::expected<std::reference_wrapper<const std::vector<std::string>>, std::string>
select_renderer_variant(const RendererProfile &profile, RendererPlacement placement,
                        RendererAppearance appearance);

// The one-line description of a result that the cache key includes, such
// as `Image { extension: "png", media_type: "image/png" }`.
std::string describe_renderer_result(const RendererResult &result);

// The words of placements, appearances and output forms in cache keys.
std::string_view placement_name(RendererPlacement placement);
std::string_view appearance_name(RendererAppearance appearance);
std::string_view output_form_name(RendererOutputForm form);

} // namespace zarvo::config
