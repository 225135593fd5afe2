// The file that the readers of content definitions (.page files and
// directory descriptors) are reading, and the one failure they build from
// it: InvalidPage at a span of its text.
#pragma once

#include "src/errors/site_error.h"

#include "lib/toml/types.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace zarvo::site {

// Borrowed for the length of one reading.
struct DefinitionText {
  const std::filesystem::path &shown; // the name in messages, as the user sees it
  std::string_view text;              // the whole file
};

// InvalidPage "invalid page <shown>: <message>" labelled at `span` (a TOML
// byte range; an end before its start gives length 0).
errors::SiteError invalid_setting(const DefinitionText &file, toml::Span span, std::string message);

} // namespace zarvo::site
