// Media types (MIME types) as the WHATWG MIME Sniffing Standard parses and
// serializes them: type "/" subtype with optional parameters.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zarvo::config {

// The serialized form of `text` parsed as a MIME type: type and subtype and
// parameter names in ASCII lower case, the first of repeated parameters
// kept, values quoted only where they need it. Absent when `text` is not a
// MIME type.
std::optional<std::string> normalize_media_type(std::string_view text);

// The top-level type of a normalized media type ("image" of "image/png").
std::string_view media_top_level_type(std::string_view normalized);

} // namespace zarvo::config
