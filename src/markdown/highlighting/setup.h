// The syntax-highlighting set-up of a build: the highlighter's built-in
// grammars and themes unpacked into a registry, the configured light and dark
// themes found, and the theme stylesheet generated. Runs once per build that
// configures [markdown.highlighting]; the result is shared read-only by every
// render of the build.
#pragma once

#include "src/config/markdown_config.h"
#include "src/markdown/highlighting_config_error.h"

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace textmate {
class Registry;
}

namespace zarvo::markdown {

// The class prefix of highlighted HTML and of the stylesheet's rules; the
// light theme's rules use it followed by "l-", the dark theme's by "d-".
inline constexpr std::string_view highlight_class_prefix = "zarvo-";

struct HighlightingSetup {
  std::shared_ptr<const textmate::Registry> registry;
  std::string light_theme; // as configured
  std::string dark_theme;  // as configured
  std::string stylesheet;
  config::MissingLanguagePolicy missing_language = config::MissingLanguagePolicy::error;
};

// Sets highlighting up from the built-in bundle.
std::expected<std::shared_ptr<const HighlightingSetup>, HighlightingConfigError>
set_up_highlighting(const config::HighlightingSettings &settings);

// The same from a given zstd frame, for tests of the failures.
std::expected<std::shared_ptr<const HighlightingSetup>, HighlightingConfigError>
set_up_highlighting(const config::HighlightingSettings &settings, std::string_view compressed);

} // namespace zarvo::markdown
