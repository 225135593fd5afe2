// Reading the options of a renderer request's header.
#include "src/markdown/renderer_request/request_options.h"

namespace zarvo::markdown {
namespace {

std::unexpected<DirectiveError> option_error(std::string message, SourceRange span) {
  return std::unexpected(DirectiveError{std::move(message), span});
}

// Options that may not be the empty string. The rest pass through get_string_option even when
// empty: alt='' is a valid value, while an empty output, caption or class is refused by its own
// later check.
bool must_have_text(std::string_view name) {
  return name == "label" || name == "source" || name == "licensing_record";
}

OutputForm as_form(config::RendererOutputForm form) {
  return form == config::RendererOutputForm::embedded ? OutputForm::embedded : OutputForm::resource;
}

// The form that a result kind dictates. Empty means SVG, where the option or the profile's default
// decides.
std::optional<OutputForm> fixed_form(const config::RendererResult &result) {
  if (std::holds_alternative<config::HtmlResult>(result) ||
      std::holds_alternative<config::MathmlResult>(result)) {
    return OutputForm::embedded;
  }
  if (std::holds_alternative<config::SvgResult>(result)) {
    return std::nullopt;
  }
  return OutputForm::resource;
}

} // namespace

std::expected<std::optional<std::string>, DirectiveError>
get_string_option(const RawRendererRequest &request, std::string_view name) {
  // Three outcomes: an error for a value of the wrong type or a forbidden empty one, an empty
  // optional for an absent option, otherwise the text.
  const auto found = request.header.options.find(name);
  if (found == request.header.options.end()) {
    return std::nullopt;
  }
  const auto *text = std::get_if<std::string>(&found->second.value);
  if (text == nullptr) {
    return option_error("renderer request option " + std::string(name) + " must be a string",
                        found->second.span);
  }
  if (text->empty() && must_have_text(name)) {
    return option_error("renderer request option " + std::string(name) + " must not be empty",
                        found->second.span);
  }
  return *text;
}

std::expected<std::optional<OutputForm>, DirectiveError>
parse_renderer_output_option(const RawRendererRequest &request) {
  auto text = get_string_option(request, "output");
  // Separates a failed read, which keeps its error, from an absent option, which is a success
  // without a value.
  if (!text || !*text) {
    return text ? std::expected<std::optional<OutputForm>, DirectiveError>(std::nullopt)
                : std::unexpected(std::move(text.error()));
  }
  if (**text == "embedded") {
    return OutputForm::embedded;
  }
  if (**text == "resource") {
    return OutputForm::resource;
  }
  return option_error("renderer request option \"output\" must be \"embedded\" or \"resource\"",
                      request.header.options.find("output")->second.span);
}

std::expected<std::optional<std::uint32_t>, DirectiveError>
get_dimension_option(const RawRendererRequest &request, std::string_view name) {
  const auto found = request.header.options.find(name);
  if (found == request.header.options.end()) {
    return std::nullopt;
  }
  const auto *number = std::get_if<std::int64_t>(&found->second.value);
  // The null test must come first, as the others read the number. The bounds make the cast below
  // exact: 4294967295 passes, while 0 and 4294967296 are refused.
  if (number == nullptr || *number < 1 || *number > 4294967295) {
    return option_error("renderer request option " + std::string(name) +
                            " must be a positive integer",
                        found->second.span);
  }
  return static_cast<std::uint32_t>(*number);
}

std::expected<OutputForm, DirectiveError>
request_output_form(const RawRendererRequest &request, const config::RendererProfile &profile) {
  auto option = parse_renderer_output_option(request);
  if (!option) {
    return std::unexpected(std::move(option.error()));
  }
  const auto fixed = fixed_form(profile.result);
  std::optional<OutputForm> form = fixed;
  if (!fixed) {
    // std::get would throw for another result kind, but fixed_form leaves the form open only for
    // SVG.
    const auto &svg = std::get<config::SvgResult>(profile.result);
    // The default goes through the same test against the offered forms as a requested one.
    form = option->value_or(as_form(svg.default_output));
    const bool offered = svg.materializations.contains(*form == OutputForm::embedded
                                                           ? config::RendererOutputForm::embedded
                                                           : config::RendererOutputForm::resource);
    if (!offered) {
      form.reset();
    }
  } else if (*option && **option != *fixed) {
    // Naming the fixed form is allowed: for an HTML result output='embedded' passes, and
    // output='resource' clears the form and leads to the error below.
    form.reset();
  }
  if (!form) {
    // An SVG default that the profile does not offer fails without an output option to point at,
    // so the header's range stands in.
    const auto output = request.header.options.find("output");
    return option_error(
        "renderer profile " + request.header.profile + " cannot produce the requested output form",
        output != request.header.options.end() ? output->second.span : request.header_range);
  }
  return *form;
}

} // namespace zarvo::markdown
