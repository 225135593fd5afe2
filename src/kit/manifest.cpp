/*
 * Reads parsed TOML into the raw manifest structs, checking key names, repeats and value types and
 * stopping at the first fault. The root reader walks the members in document order, sends string
 * keys to one helper and `public` to the public table's reader, and looks for missing keys once
 * the walk is over. Errors pass upward as ReadError, and a caller that knows the member hands over
 * the span of its value. The reference site reader stands apart: it parses its own text and passes
 * over unknown keys.
 */
#include "src/kit/manifest.h"

#include "src/config/parse/found.h"
#include "src/config/parse/values.h"

#include "lib/toml/parse.h"

#include <algorithm>
#include <array>
#include <set>

namespace zarvo::kit {
namespace {

// The order is relied on: the first four names match `strings` and `present` in
// deserialize_kit_manifest position by position, so `version` at index 1 fills manifest.version.
// It is also the order in which missing keys are reported.
constexpr std::array<std::string_view, 6> kManifestKeys{"name",           "version", "zarvo",
                                                        "message_prefix", "public",  "extra"};
// Same order as `lists` in deserialize_public_surface, which is indexed by the position found
// here.
constexpr std::array<std::string_view, 3> kPublicKeys{"templates", "assets", "components"};

std::unexpected<ReadError> fail(std::string message, std::optional<toml::Span> span) {
  return std::unexpected(ReadError{std::move(message), span});
}

std::unexpected<ReadError> unknown_field(const toml::Member &member,
                                         std::span<const std::string_view> keys) {
  return fail("unknown field `" + std::string(member.key) + "`, expected " +
                  config::expected_names(keys),
              member.key_span);
}

// Refuses a key met a second time while visiting one table.
std::optional<ReadError> check_first_visit(std::set<std::string_view> &seen,
                                           const toml::Member &member) {
  // The set holds views, not copies, so the key text must stay alive until the walk over the table
  // ends.
  if (!seen.insert(member.key).second) {
    return ReadError{"duplicate field `" + std::string(member.key) + "`", member.key_span};
  }
  return std::nullopt;
}

ReadResult<RawPublicList> read_public_list(const toml::Value &value) {
  // Each entry keeps its own span; what was read about the array as a whole is dropped with the
  // wrapper.
  auto list = config::read_list(value, config::read_text);
  if (!list) {
    return std::unexpected(std::move(list.error()));
  }
  return std::move(list->value);
}

// Stores the string value of a required key; `present` notes that it was given.
ReadResult<void> read_string_key(const toml::Value &value, Spanned<std::string> &out,
                                 bool &present) {
  auto text = config::read_text(value);
  if (!text) {
    return std::unexpected(std::move(text.error()));
  }
  // The flag is set only after a successful read. It, not the text, says that the key was given,
  // so an empty string is not taken for a missing key.
  out = std::move(*text);
  present = true;
  return {};
}

} // namespace

ReadResult<RawPublicSurface> deserialize_public_surface(const toml::Value &value) {
  if (!value.is_table()) {
    return fail("invalid type: " + config::describe_found(value) +
                    ", expected struct RawPublicSurface",
                value.span());
  }
  RawPublicSurface surface;
  // Parallel to kPublicKeys: `components` is found at position 2 and so lands in lists[2]. A new
  // key needs an entry in both arrays, at the same position.
  std::array<RawPublicList *, 3> lists{&surface.templates, &surface.assets, &surface.components};
  std::set<std::string_view> seen;
  for (const toml::Member member : value.as_table().in_document_order()) {
    if (auto duplicate = check_first_visit(seen, member)) {
      return std::unexpected(std::move(*duplicate));
    }
    const auto *key = std::find(kPublicKeys.begin(), kPublicKeys.end(), member.key);
    if (key == kPublicKeys.end()) {
      return unknown_field(member, kPublicKeys);
    }
    auto list = read_public_list(member.value);
    if (!list) {
      // The span of the whole value is offered here, yet a bad entry keeps its narrower one: for a
      // 3 inside an array the tests expect the span of the 3.
      return std::unexpected(config::with_span(std::move(list.error()), member.value.span()));
    }
    *lists[static_cast<std::size_t>(key - kPublicKeys.begin())] = std::move(*list);
  }
  // All three keys are optional; a list that was not given stays empty.
  return surface;
}

ReadResult<RawKitManifest> deserialize_kit_manifest(const toml::Table &root) {
  RawKitManifest manifest;
  // Destinations of the required keys, in the order of the first four names in kManifestKeys.
  std::array<Spanned<std::string> *, 4> strings{&manifest.name, &manifest.version, &manifest.zarvo,
                                                &manifest.message_prefix};
  std::array<bool, 4> present{};
  std::set<std::string_view> seen;
  for (const toml::Member member : root.in_document_order()) {
    if (auto duplicate = check_first_visit(seen, member)) {
      return std::unexpected(std::move(*duplicate));
    }
    const auto *key = std::find(kManifestKeys.begin(), kManifestKeys.end(), member.key);
    // For an unknown key this is 6, one past the last name; the branch for it returns before the
    // index is used.
    const auto index = static_cast<std::size_t>(key - kManifestKeys.begin());
    ReadResult<void> read;
    if (key == kManifestKeys.end()) {
      return unknown_field(member, kManifestKeys);
    } else if (index < strings.size()) {
      read = read_string_key(member.value, *strings[index], present[index]);
    } else if (member.key == "public") {
      auto surface = deserialize_public_surface(member.value);
      if (surface) {
        manifest.public_surface = std::move(*surface);
      } else {
        // The error is put into `read` rather than returned, so that it goes through the same span
        // handling as the string keys.
        read = std::unexpected(std::move(surface.error()));
      }
    } else {
      // Only the presence of `extra` is noted. Its value is not looked at, so even `extra = 5`
      // passes here.
      manifest.has_extra = true;
    }
    if (!read) {
      return std::unexpected(config::with_span(std::move(read.error()), member.value.span()));
    }
  }
  // Runs after the walk, so a fault in a key that was given wins over a missing one: `zarvo =
  // true` alone reports the boolean, not the missing name.
  for (std::size_t i = 0; i < present.size(); ++i) {
    if (!present[i]) {
      return fail("missing field `" + std::string(kManifestKeys[i]) + "`", std::nullopt);
    }
  }
  return manifest;
}

ReadResult<std::optional<RawReferenceKit>> read_reference_kit_selection(std::string_view text) {
  auto document = toml::parse(text);
  if (!document) {
    return fail(std::move(document.error().message), document.error().span);
  }
  const std::optional<toml::Value> kit = document->root().get("kit");
  if (!kit) {
    // Having no `kit` key is a success with an empty optional. A [kit] table without a name gives
    // a RawReferenceKit whose name is empty, so callers can tell the two apart.
    return std::nullopt;
  }
  if (!kit->is_table()) {
    return fail("invalid type: " + config::describe_found(*kit) +
                    ", expected struct RawReferenceKit",
                kit->span());
  }
  RawReferenceKit reference;
  // Looking the name up directly, instead of walking the members, is what lets other keys of [kit]
  // go by without an error.
  if (const std::optional<toml::Value> name = kit->as_table().get("name")) {
    auto text_value = config::read_text(*name);
    if (!text_value) {
      return std::unexpected(std::move(text_value.error()));
    }
    reference.name = std::move(*text_value);
  }
  return reference;
}

} // namespace zarvo::kit
