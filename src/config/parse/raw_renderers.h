// The raw [renderers] table of zarvo.toml: renderer profiles by name, read
// for their shape only. Which fields a protocol or result kind needs is
// judged by the renderer profile validation.
#pragma once

#include "src/config/parse/enums.h"
#include "src/config/parse/values.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarvo::config {

using RawArguments = Spanned<std::vector<Spanned<std::string>>>;

// The light or dark table of a placement.
struct RawVariant {
  RawArguments arguments;
};

// The inline or block table of a profile.
struct RawPlacement {
  std::optional<RawArguments> arguments;
  std::optional<RawVariant> light;
  std::optional<RawVariant> dark;
};

// renderers.<name>
struct RawProfile {
  RendererProtocol protocol = RendererProtocol::stream;
  Spanned<std::string> program;
  Spanned<std::uint64_t> timeout_seconds;
  Spanned<std::string> cache_identity;
  Spanned<std::vector<Spanned<RendererInput>>> inputs;
  Spanned<RendererResultKind> result;
  std::optional<Spanned<std::string>> input_extension;
  std::optional<Spanned<std::string>> media_type;
  std::optional<Spanned<std::string>> extension;
  std::optional<Spanned<std::vector<Spanned<Materialization>>>> materializations;
  std::optional<Spanned<Materialization>> default_output;
  std::optional<Spanned<RawPlacement>> inline_placement; // the key `inline`
  std::optional<Spanned<RawPlacement>> block;
  std::optional<Spanned<std::string>> licensing_record;
};

ReadResult<NamedMap<RawProfile>> read_renderer_profiles(const toml::Value &value);
ReadResult<RawProfile> read_raw_profile(const toml::Value &value);

} // namespace zarvo::config
