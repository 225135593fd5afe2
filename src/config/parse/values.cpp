/*
 * Checks the kind of a TOML value before its content is taken out, and words the failure when the
 * kind or the content does not fit. Readers that find a problem themselves attach the span of the
 * value at hand, while the table form of an enumerated name reports without one and
 * read_enum_index adds it through with_span. The list and map templates in the header build on
 * require_array and require_map and use with_span in the same way. No state is kept between calls.
 */
#include "src/config/parse/values.h"

#include "src/config/parse/found.h"

namespace zarvo::config {
namespace {

std::unexpected<ReadError> invalid_type(const toml::Value &value, std::string_view expected) {
  return read_failure("invalid type: " + describe_found(value) + ", expected " +
                          std::string(expected),
                      value.span());
}

std::string_view word_name(UnsignedWord word) {
  return word == UnsignedWord::u64 ? "u64" : "usize";
}

// The kind of an enumeration's one-key table value, for "expected table,
// found {kind}".
std::string_view scalar_kind(const toml::Value &value) {
  // The caller deals with tables and arrays before asking, so the default is left with date-times.
  switch (value.kind()) {
  case toml::Kind::string:
    return "string";
  case toml::Kind::integer:
    return "integer";
  case toml::Kind::floating:
    return "float";
  case toml::Kind::boolean:
    return "boolean";
  default:
    return "datetime";
  }
}

// Compares exact bytes, so letter case matters. The position found is what read_enum casts to the
// enumeration, which is why the names must stand in declaration order.
std::optional<std::size_t> find_name(std::string_view text,
                                     std::span<const std::string_view> names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) {
      return i;
    }
  }
  return std::nullopt;
}

std::string unknown_variant(std::string_view text, std::span<const std::string_view> names) {
  return "unknown variant `" + std::string(text) + "`, expected " + expected_names(names);
}

// The one-key table form of an enumerated value.
ReadResult<std::size_t> read_enum_table(const toml::Table &table,
                                        std::span<const std::string_view> names) {
  // Failures in this function carry no span, because only the table is passed in. The caller fills
  // in the span of the whole value.
  if (table.empty()) {
    return read_failure("wanted exactly 1 element, found 0 elements");
  }
  if (table.size() > 1) {
    return read_failure("wanted exactly 1 element, more than 1 element");
  }
  // Exactly one entry is left after the two size checks, so position 0 exists and the order of
  // keys plays no part.
  const toml::Member member = table.at_key_order(0);
  const auto index = find_name(member.key, names);
  if (!index) {
    return read_failure(unknown_variant(member.key, names));
  }
  // The key alone selects the member, so its value may hold nothing. With "a" among the names, { a
  // = {} } and { a = [] } give its position, while { a = 1 } fails with "expected table, found
  // integer".
  const toml::Value &unit = member.value;
  if (unit.is_table()) {
    if (!unit.as_table().empty()) {
      return read_failure("expected empty table");
    }
  } else if (unit.is_array()) {
    if (!unit.as_array().empty()) {
      return read_failure("expected empty array");
    }
  } else {
    return read_failure("expected table, found " + std::string(scalar_kind(unit)));
  }
  return *index;
}

} // namespace

ReadError with_span(ReadError error, toml::Span span) {
  // A span that is already set is the narrower one and must survive. When an element of a nested
  // list fails, each outer list passes the error through here again, and it still points at the
  // innermost place.
  if (!error.span) {
    error.span = span;
  }
  return error;
}

ReadResult<Spanned<std::string>> read_text(const toml::Value &value) {
  if (!value.is_string()) {
    return invalid_type(value, "a string");
  }
  return Spanned<std::string>{std::string(value.as_string()), value.span()};
}

ReadResult<Spanned<bool>> read_bool(const toml::Value &value) {
  if (!value.is_boolean()) {
    return invalid_type(value, "a boolean");
  }
  return Spanned<bool>{value.as_boolean(), value.span()};
}

ReadResult<Spanned<std::uint64_t>> read_unsigned(const toml::Value &value, UnsignedWord word) {
  if (!value.is_integer()) {
    return invalid_type(value, word_name(word));
  }
  const toml::Integer integer = value.as_integer();
  const auto unsigned_value = integer.to_u64();
  // The kind is right here but the number is out of range, as with -1, so the message says
  // "invalid value" and not "invalid type".
  if (!unsigned_value) {
    return read_failure("invalid value: " + describe_integer(integer) + ", expected " +
                            std::string(word_name(word)),
                        value.span());
  }
  return Spanned<std::uint64_t>{*unsigned_value, value.span()};
}

ReadResult<Spanned<std::size_t>> read_enum_index(const toml::Value &value,
                                                 std::span<const std::string_view> names) {
  if (value.is_string()) {
    const auto index = find_name(value.as_string(), names);
    if (!index) {
      return read_failure(unknown_variant(value.as_string(), names), value.span());
    }
    return Spanned<std::size_t>{*index, value.span()};
  }
  if (!value.is_table()) {
    return read_failure("wanted string or table", value.span());
  }
  auto index = read_enum_table(value.as_table(), names);
  if (!index) {
    return std::unexpected(with_span(std::move(index.error()), value.span()));
  }
  return Spanned<std::size_t>{*index, value.span()};
}

ReadResult<void> read_any_checked(const toml::Value &value) {
  switch (value.kind()) {
  case toml::Kind::integer:
    // The limit is lower than that of read_unsigned: 9223372036854775808, which is 2^63, is
    // accepted there and refused here.
    if (!value.as_integer().to_i64()) {
      return read_failure(describe_integer(value.as_integer()) +
                              " does not fit in a signed 64-bit integer",
                          value.span());
    }
    return {};
  case toml::Kind::array:
    for (const toml::Value element : value.as_array()) {
      // The first failure is handed up unchanged through every level, so its span is that of the
      // offending integer and not of the array or table around it.
      if (auto checked = read_any_checked(element); !checked) {
        return checked;
      }
    }
    return {};
  case toml::Kind::table:
    for (const toml::Member member : value.as_table()) {
      if (auto checked = read_any_checked(member.value); !checked) {
        return checked;
      }
    }
    return {};
  // Only integers have a range to check, so the remaining kinds pass as they are.
  default:
    return {};
  }
}

ReadResult<toml::Array> require_array(const toml::Value &value) {
  if (!value.is_array()) {
    return invalid_type(value, "a sequence");
  }
  return value.as_array();
}

ReadResult<toml::Table> require_map(const toml::Value &value) {
  // Has to come before the table check, so that a date-time gets this message and not the general
  // one about a map.
  if (value.is_date_time()) {
    return read_failure(
        "invalid type: string \"$__toml_private_datetime\", expected a spanned value",
        value.span());
  }
  if (!value.is_table()) {
    return invalid_type(value, "a map");
  }
  return value.as_table();
}

} // namespace zarvo::config
