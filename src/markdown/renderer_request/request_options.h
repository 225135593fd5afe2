// Reading the options of a renderer request's header.
#pragma once

#include "src/config/renderer/profile.h"
#include "src/markdown/renderer_request/renderer_request.h"
#include "src/markdown/renderer_request/scan.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::markdown {

// Option readers: absent gives nothing; a failure points at the option's
// value, or at the header when the option is absent.
std::expected<std::optional<std::string>, DirectiveError>
get_string_option(const RawRendererRequest &request, std::string_view name);
std::expected<std::optional<OutputForm>, DirectiveError>
parse_renderer_output_option(const RawRendererRequest &request);
std::expected<std::optional<std::uint32_t>, DirectiveError>
get_dimension_option(const RawRendererRequest &request, std::string_view name);

// The output form a request gets from its profile's result: Html and
// Mathml embed, Image, Picture and Link publish a resource, Svg takes the
// option or its default; "renderer profile <name> cannot produce the
// requested output form" otherwise.
std::expected<OutputForm, DirectiveError>
request_output_form(const RawRendererRequest &request, const config::RendererProfile &profile);

} // namespace zarvo::markdown
