// The kit manifest kit.toml read for shape: its six root keys with their
// types, and the three lists of its [public] table. The values are checked
// when the kit is loaded (load.h); the [extra] schema is read again, with
// its spans, by read_kit_extra_table.
#pragma once

#include "src/config/parse/read_error.h"

#include <optional>
#include <string>
#include <vector>

namespace zarvo::kit {

using config::ReadError;
using config::ReadResult;
using config::Spanned;

// The entries of one [public] list, each with the span of its string, in
// file order.
using RawPublicList = std::vector<Spanned<std::string>>;

struct RawPublicSurface {
  RawPublicList templates;  // below the kit's templates/ folder
  RawPublicList assets;     // below the kit folder, first component assets
  RawPublicList components; // <kit name>.<identifier>...
};

struct RawKitManifest {
  Spanned<std::string> name;
  Spanned<std::string> version;
  Spanned<std::string> zarvo; // the program versions the kit works with
  Spanned<std::string> message_prefix;
  RawPublicSurface public_surface;
  bool has_extra = false; // the schema itself is read again with its spans
};

// Reads the root table of kit.toml. Keys are visited in document order and
// the first fault ends the reading; a missing required key (name, version,
// zarvo, message_prefix, in that order) is reported without a span.
ReadResult<RawKitManifest> deserialize_kit_manifest(const toml::Table &root);

// Reads the value of `public`: a table of three optional arrays of strings.
ReadResult<RawPublicSurface> deserialize_public_surface(const toml::Value &value);

// The [kit] table of a kit's reference site, of which only `name` is read.
struct RawReferenceKit {
  std::optional<Spanned<std::string>> name;
};

// Parses the text of the reference site's zarvo.toml and reads its [kit]
// table; every other key is passed over unread. Nothing when there is no
// [kit] table.
ReadResult<std::optional<RawReferenceKit>> read_reference_kit_selection(std::string_view text);

} // namespace zarvo::kit
