/*
 * Reads the TOML body of a picture block into typed fields. The body is first parsed as a whole
 * document, then a shared record reader matches its keys, converts each value and keeps its span.
 * Syntax failures and field failures leave through the same error type, with spans counted from
 * the start of the body.
 */
#include "src/markdown/picture/fields.h"

#include "lib/toml/parse.h"
#include "src/config/parse/found.h"
#include "src/config/parse/record_reader.h"
#include "src/config/parse/values.h"

#include <limits>

namespace zarvo::markdown {
namespace {

using config::Presence;
using config::ReadResult;
using config::Spanned;

ReadResult<Spanned<std::uint32_t>> read_u32(const toml::Value &value) {
  if (!value.is_integer()) {
    return config::read_failure("invalid type: " + config::describe_found(value) + ", expected u32",
                                value.span());
  }
  const toml::Integer integer = value.as_integer();
  const auto wide = integer.to_u64();
  // Both bounds end in the same message: -1 has no unsigned value, and 4294967296 fits 64 bits but
  // not 32. Zero passes here and is refused later by the dimension checks, which have their own
  // error for it.
  if (!wide || *wide > std::numeric_limits<std::uint32_t>::max()) {
    return config::read_failure(
        "invalid value: " + config::describe_integer(integer) + ", expected u32", value.span());
  }
  return Spanned<std::uint32_t>{static_cast<std::uint32_t>(*wide), value.span()};
}

const config::RecordReader<PictureFields> &reader() {
  using config::into;
  using config::read_text;
  // Built on the first call and shared by later ones. The order of the keys is also the order in
  // which the unknown-field message lists them.
  static const auto picture_reader =
      config::RecordReader<PictureFields>("PictureFields")
          .key("alt", Presence::required, into(&PictureFields::alt, read_text))
          .key("light", Presence::required, into(&PictureFields::light, read_text))
          .key("dark", Presence::required, into(&PictureFields::dark, read_text))
          .key("caption", Presence::optional, into(&PictureFields::caption, read_text))
          .key("class", Presence::optional, into(&PictureFields::class_names, read_text))
          .key("width", Presence::optional, into(&PictureFields::width, read_u32))
          .key("height", Presence::optional, into(&PictureFields::height, read_u32));
  return picture_reader;
}

// A failure placed at the document's own (empty) span has no place of its
// own, such as a missing key.
std::optional<toml::Span> place_of(const std::optional<toml::Span> &span) {
  // Dropping the empty span lets the caller point at the whole block instead of at nothing.
  if (!span || span->start == span->end) {
    return std::nullopt;
  }
  return span;
}

} // namespace

std::expected<PictureFields, PictureFieldsError> parse_picture_fields(std::string_view body) {
  const auto document = toml::parse(body);
  if (!document) {
    return std::unexpected(PictureFieldsError{document.error().message, document.error().span});
  }
  auto fields = reader().read(document->root().as_value());
  if (!fields) {
    return std::unexpected(
        PictureFieldsError{std::move(fields.error().message), place_of(fields.error().span)});
  }
  return std::move(*fields);
}

} // namespace zarvo::markdown
