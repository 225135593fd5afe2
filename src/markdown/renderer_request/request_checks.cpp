/*
 * Refuses renderer requests that do not fit their profile and turns the accepted ones into
 * records. check_requests goes over the requests twice: first check_request_against_profile looks
 * for a misfit, then, once the whole list has passed, validate_renderer_request reads the options
 * again and fills the records. The second pass relies on the first, which has shown that the
 * profiles exist. The helpers give an empty optional for success, or an error with the span of the
 * option, header or body at fault.
 */
#include "src/markdown/renderer_request/request_checks.h"

#include "lib/utf8/white_space.h"
#include "src/markdown/picture/checks.h"
#include "src/markdown/renderer_request/request_options.h"

#include <algorithm>
#include <array>

namespace zarvo::markdown {
namespace {

using config::PictureResult;
using config::RendererProfile;

// A name missing here is refused before the values of the supported options are looked at. Adding
// a name only lets it through: it has no effect until a check or validate_renderer_request reads
// it.
constexpr std::array<std::string_view, 9> supported_options{
    "alt", "caption", "class", "height", "label", "licensing_record", "output", "source", "width"};

DirectiveError error_at(std::string message, SourceRange span) {
  return {std::move(message), span};
}

// The option must be present, as the result of find is used without a test. Callers ask has_option
// first or have already read a value.
SourceRange option_span(const RawRendererRequest &request, std::string_view name) {
  return request.header.options.find(name)->second.span;
}

bool has_option(const RawRendererRequest &request, std::string_view name) {
  return request.header.options.contains(name);
}

// Pictures count as images here and so need alt, while the picture-only options below ask for
// PictureResult alone.
bool is_image_result(const config::RendererResult &result) {
  return std::holds_alternative<config::SvgResult>(result) ||
         std::holds_alternative<config::ImageResult>(result) ||
         std::holds_alternative<PictureResult>(result);
}

// Runs `read` and keeps its failure.
template <class T>
std::optional<DirectiveError> failure_of(const std::expected<T, DirectiveError> &read) {
  return read ? std::nullopt : std::optional(read.error());
}

// Check 4: the input, a declared source or the body.
std::optional<DirectiveError> check_input(const RawRendererRequest &request,
                                          const RendererProfile &profile,
                                          const DeclaredRendererSources &sources) {
  const auto source = get_string_option(request, "source");
  if (!source) {
    return source.error();
  }
  const std::string &name = request.header.profile;
  // No source option means that the body is the input, so the profile must accept bodies, even
  // when this body is empty.
  if (!*source) {
    if (!profile.inputs.contains(config::RendererInput::body)) {
      return error_at("renderer profile " + name + " does not accept a request body", request.body);
    }
    return std::nullopt;
  }
  const SourceRange span = option_span(request, "source");
  if (!request.block) {
    return error_at("source is allowed only in a block renderer request", span);
  }
  // An empty body has equal start and end, so a block with nothing between its fences may name a
  // source.
  if (request.body.end > request.body.start) {
    return error_at("a renderer request must use either source or a body, not both", span);
  }
  const auto declared = sources.find(**source);
  if (declared == sources.end()) {
    return error_at("renderer source " + **source + " is not declared on this page", span);
  }
  const bool bundle = declared->second == config::RendererInput::bundle;
  // The profile must accept the kind of source that the page declared: a profile taking body and
  // file refuses a name declared as a bundle.
  if (!profile.inputs.contains(declared->second)) {
    return error_at("renderer profile " + name + " does not accept the declared " +
                        (bundle ? "bundle" : "file") + " source " + **source,
                    span);
  }
  return std::nullopt;
}

// Checks 7 and 8: alt belongs to image resources, label to linked ones.
std::optional<DirectiveError> check_resource_texts(const RawRendererRequest &request,
                                                   const RendererProfile &profile,
                                                   OutputForm form) {
  const bool resource = form == OutputForm::resource;
  // An embedded result is neither image nor link, so for an embedded SVG both flags are false and
  // alt and label are refused below.
  const bool image = resource && is_image_result(profile.result);
  const bool link = resource && std::holds_alternative<config::LinkResult>(profile.result);
  if (image || link) {
    const std::string_view needed = image ? "alt" : "label";
    const auto value = get_string_option(request, needed);
    if (!value) {
      return value.error();
    }
    // Only absence is refused here. alt='' is present and passes, which leaves an image without a
    // description possible, whereas label='' has already failed in get_string_option.
    if (!*value) {
      return error_at(image ? "an image renderer resource requires alt = \"...\""
                            : "a linked renderer resource requires label = \"...\"",
                      request.header_range);
    }
  }
  // This comes after the test for the needed text, so a link request with alt='a' and no label is
  // told of the missing label, not of the misplaced alt.
  if (!image && has_option(request, "alt")) {
    return error_at("alt is valid only for an image renderer resource",
                    option_span(request, "alt"));
  }
  if (!link && has_option(request, "label")) {
    return error_at("label is valid only for a linked renderer resource",
                    option_span(request, "label"));
  }
  return std::nullopt;
}

// Checks 9 to 11: the picture options and the class.
std::optional<DirectiveError> check_picture_options(const RawRendererRequest &request,
                                                    const RendererProfile &profile,
                                                    OutputForm form) {
  const bool picture = std::holds_alternative<PictureResult>(profile.result);
  if (!picture) {
    // Presence alone decides here; a bad number such as width=0 on a picture is found later, when
    // the record is built.
    for (const std::string_view name : {"caption", "width", "height"}) {
      if (has_option(request, name)) {
        return error_at(std::string(name) + " is valid only for a picture renderer resource",
                        option_span(request, name));
      }
    }
  }
  // The form matters for SVG: the same profile accepts class when embedded and refuses it when the
  // output is a separate resource.
  const bool embedded_svg =
      std::holds_alternative<config::SvgResult>(profile.result) && form == OutputForm::embedded;
  if (has_option(request, "class") && !picture && !embedded_svg) {
    return error_at("class is valid only for a picture renderer resource or an embedded SVG "
                    "renderer result",
                    option_span(request, "class"));
  }
  if (!picture || !has_option(request, "caption")) {
    return std::nullopt;
  }
  if (!request.block) {
    return error_at("caption is allowed only in a block picture renderer request",
                    option_span(request, "caption"));
  }
  const auto caption = get_string_option(request, "caption");
  if (!caption) {
    return caption.error();
  }
  // The caption holds a value, since has_option was true and the read succeeded. get_string_option
  // lets an empty caption through, so both '' and ' ' are caught here, after trimming.
  if (utf8::trim_white_space(**caption).empty()) {
    return error_at("picture caption must not be empty", option_span(request, "caption"));
  }
  return std::nullopt;
}

// Check 12: a licensing record only for resources, and only a known one.
std::optional<DirectiveError> check_licensing(const RawRendererRequest &request, OutputForm form,
                                              const config::RendererConfig &renderers) {
  const auto record = get_string_option(request, "licensing_record");
  // Covers two cases: a failed read gives its error, and an absent option gives an empty optional,
  // which passes.
  if (!record || !*record) {
    return failure_of(record);
  }
  const SourceRange span = option_span(request, "licensing_record");
  // Tested before the lookup, so an embedded request gets this message even when its record is
  // also unknown.
  if (form == OutputForm::embedded) {
    return error_at("licensing_record is allowed only when this renderer request produces a "
                    "separate resource",
                    span);
  }
  if (!renderers.known_licensing_records.contains(**record)) {
    return error_at("renderer request refers to unknown licensing record " + **record, span);
  }
  return std::nullopt;
}

// Picks the record by precedence: HTML and MathML results carry none, then the request's own
// option wins over the profile's record. The output form is not looked at, so an embedded SVG
// still takes a record that its profile has.
RequestLicensing licensing_of(const RendererProfile &profile,
                              const std::optional<std::string> &option) {
  if (std::holds_alternative<config::HtmlResult>(profile.result) ||
      std::holds_alternative<config::MathmlResult>(profile.result)) {
    return NoLicensing{};
  }
  if (option) {
    return RequestLicensingRecord{*option};
  }
  if (profile.licensing_record) {
    return ProfileLicensingRecord{profile.licensing_record->id};
  }
  return NoLicensing{};
}

// Stores a read option's value, or gives its failure.
template <class T, class U>
[[nodiscard]] std::optional<DirectiveError> store(T &out, std::expected<U, DirectiveError> &&read) {
  // On failure `out` keeps its old value. T and U may differ, as long as a U can be assigned to a
  // T.
  if (!read) {
    return std::move(read.error());
  }
  out = std::move(*read);
  return std::nullopt;
}

std::optional<DirectiveError> read_texts(const RawRendererRequest &raw, RendererRequest &request) {
  // Each name is paired with the address of its field, so an absent option stores an empty
  // optional there.
  for (auto [name, slot] : {std::pair{"alt", &request.alt}, std::pair{"label", &request.label},
                            std::pair{"caption", &request.caption}}) {
    if (auto failure = store(*slot, get_string_option(raw, name))) {
      return failure;
    }
  }
  std::optional<std::string> class_text;
  if (auto failure = store(class_text, get_string_option(raw, "class"))) {
    return failure;
  }
  if (class_text) {
    // check_class_tokens gives a bare message without a position, so the prefix and the option's
    // span are added here. The field takes the returned text, not the raw one: ' a  b ' is stored
    // as "a b".
    auto tokens = check_class_tokens(*class_text);
    if (!tokens) {
      return error_at("renderer request " + tokens.error(), option_span(raw, "class"));
    }
    request.class_names = std::move(*tokens);
  }
  if (auto failure = store(request.width, get_dimension_option(raw, "width"))) {
    return failure;
  }
  // The last read's outcome is that of the whole function; a bad width has already been reported
  // before height is read.
  return store(request.height, get_dimension_option(raw, "height"));
}

} // namespace

std::optional<DirectiveError>
check_request_against_profile(const RawRendererRequest &request,
                              const config::RendererConfig &renderers,
                              const DeclaredRendererSources &sources) {
  const std::string &name = request.header.profile;
  const auto found = renderers.profiles.find(name);
  if (found == renderers.profiles.end()) {
    return error_at("renderer profile " + name + " is not configured", request.header_range);
  }
  const RendererProfile &profile = found->second;
  // A profile without arguments for a placement does not support that placement; what the
  // arguments contain plays no part here.
  const auto &placement = request.block ? profile.block_arguments : profile.inline_arguments;
  if (!placement) {
    return error_at("renderer profile " + name + " does not support " +
                        (request.block ? "block" : "inline") + " requests",
                    request.header_range);
  }
  // The first unsupported option in the container's order is reported, which need not be the
  // written order: `zoom=2 mode=1` reports mode.
  for (const auto &[option, value] : request.header.options) {
    if (std::ranges::find(supported_options, option) == supported_options.end()) {
      return error_at("renderer request option " + option + " is not supported", value.span);
    }
  }
  if (auto failure = check_input(request, profile, sources)) {
    return failure;
  }
  // The form is worked out once, after the input check, because the remaining checks depend on it.
  // An error in source therefore wins over one in output.
  const auto form = request_output_form(request, profile);
  if (!form) {
    return form.error();
  }
  if (auto failure = check_resource_texts(request, profile, *form)) {
    return failure;
  }
  if (auto failure = check_picture_options(request, profile, *form)) {
    return failure;
  }
  return check_licensing(request, *form, renderers);
}

// Expects a request that passed check_request_against_profile with the same profile. The options
// read there are read again here, so for such a request new failures can come only from class,
// width and height.
std::expected<RendererRequest, DirectiveError>
validate_renderer_request(const RawRendererRequest &raw, const RendererProfile &profile) {
  RendererRequest request;
  request.profile = raw.header.profile;
  request.placement = raw.block ? RequestPlacement::block : RequestPlacement::inline_request;
  request.body = raw.body;
  request.span = {raw.start, raw.end};
  if (auto failure = store(request.source, get_string_option(raw, "source"))) {
    return std::unexpected(std::move(*failure));
  }
  if (auto failure = store(request.output, request_output_form(raw, profile))) {
    return std::unexpected(std::move(*failure));
  }
  std::optional<std::string> record;
  if (auto failure = store(record, get_string_option(raw, "licensing_record"))) {
    return std::unexpected(std::move(*failure));
  }
  request.licensing = licensing_of(profile, record);
  if (auto failure = read_texts(raw, request)) {
    return std::unexpected(std::move(*failure));
  }
  return request;
}

std::expected<std::vector<RendererRequest>, DirectiveError>
PageRendererRequestChecks::check_requests(std::span<const RawRendererRequest> found) const {
  // This pass must finish before any record is built: a profile failure in a later request wins
  // over a build failure, such as width=0, in an earlier one.
  for (const RawRendererRequest &request : found) {
    if (auto failure = check_request_against_profile(request, renderers_, sources_)) {
      return std::unexpected(std::move(*failure));
    }
  }
  std::vector<RendererRequest> requests;
  requests.reserve(found.size());
  for (const RawRendererRequest &request : found) {
    // find cannot miss here, as the first pass has refused requests whose profile is not
    // configured.
    auto built = validate_renderer_request(
        request, renderers_.profiles.find(request.header.profile)->second);
    if (!built) {
      return std::unexpected(std::move(built.error()));
    }
    requests.push_back(std::move(*built));
  }
  return requests;
}

} // namespace zarvo::markdown
