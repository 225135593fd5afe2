// Live reload: the script tag injected into served HTML pages, the reload
// script they load, and the events of the reload stream that tell them a
// new generation of the site was published.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::server {

// The relative paths below the base path where the script and the event
// stream are served.
inline constexpr std::string_view reload_script_path = "__zarvo/reload.js";
inline constexpr std::string_view reload_events_path = "__zarvo/events";

// The reload script: a fixed text that defines no global name. It opens the
// event stream beside itself, passing on the generation of its own URL, and
// on each "reload" event reloads the page, or moves it below the event's
// base path when that changed.
std::string_view reload_script();

// `document` with the tag <script defer src="..."></script> inserted before
// the first "</head>" (compared byte for byte), or appended when there is
// none. The source is base_path + "__zarvo/reload.js?generation=" +
// generation, escaped for an attribute value.
std::string inject_reload_script(std::string_view document, std::string_view base_path,
                                 std::uint64_t generation);

// The "generation=" of an event-stream query: the first piece named exactly
// "generation" decides; a value that is not an unsigned 64-bit decimal (an
// optional "+", digits only) gives nothing, as does a missing query.
std::optional<std::uint64_t> requested_generation(std::optional<std::string_view> query);

// One event of the stream: "event: reload", then "data: " and the compact
// JSON object {"base_path":...,"generation":...}, each line ending in a line
// feed, and an empty line.
std::string reload_event(std::string_view base_path, std::uint64_t generation);

} // namespace zarvo::server
