// The fields of a picture block as written: lines of TOML between the
// opening ":::picture" line and the closing colon fence.
#pragma once

#include "src/config/parse/read_error.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace zarvo::markdown {

// Each value keeps its span within the block body.
struct PictureFields {
  config::Spanned<std::string> alt;
  config::Spanned<std::string> light;
  config::Spanned<std::string> dark;
  std::optional<config::Spanned<std::string>> caption;
  std::optional<config::Spanned<std::string>> class_names; // the "class" key
  std::optional<config::Spanned<std::uint32_t>> width;
  std::optional<config::Spanned<std::uint32_t>> height;
};

// Why the body does not read: the reader's description naming the failing
// key or value, and its span within the body when it has one.
struct PictureFieldsError {
  std::string description;
  std::optional<toml::Span> span;
};

// Reads the body as a TOML document of the keys alt, light and dark
// (required strings), caption and class (optional strings), width and
// height (optional integers from 0 to 4294967295); no other key, none twice.
std::expected<PictureFields, PictureFieldsError> parse_picture_fields(std::string_view body);

} // namespace zarvo::markdown
