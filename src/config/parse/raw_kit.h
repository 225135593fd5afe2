// The raw [kit] table of zarvo.toml: which kit the site uses.
#pragma once

#include "src/config/parse/read_error.h"

#include <optional>
#include <string>

namespace zarvo::config {

// The value of `extra` is accepted whatever it is and not kept: the kit's
// extra settings are read again, with their spans, once the configuration
// has validated (see kit_extra.h).
struct RawKitSelection {
  Spanned<std::string> name;
  std::optional<Spanned<std::string>> version;
};

ReadResult<RawKitSelection> read_raw_kit_table(const toml::Value &value);

} // namespace zarvo::config
