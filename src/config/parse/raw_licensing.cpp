/*
 * Reads the licensing table into its raw structs. The top-level reader sends `records` through a
 * map of declarations and `groups` through a list of group records, and both rest on small readers
 * for text and text lists. The first failure ends the reading and is passed up with its span.
 * Whether a group's licensing_record names a listed record is not checked here.
 */
#include "src/config/parse/raw_licensing.h"

#include "src/config/parse/detail/field_readers.h"
#include "src/config/parse/found.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::config {
namespace {

// The form is chosen by the kind of the value and stays visible in the variant: `"MIT"` gives
// alternative 0, `["MIT"]` gives alternative 1 with a span for each element.
ReadResult<Spanned<RawStringOrList>> read_string_or_list(const toml::Value &value) {
  if (value.is_string()) {
    return Spanned<RawStringOrList>{std::string(value.as_string()), value.span()};
  }
  if (value.is_array()) {
    // An element that is not a string fails here with the list reader's own message and span, not
    // with the wording at the end.
    auto list = parse::detail::read_text_list(value);
    if (!list) {
      return std::unexpected(std::move(list.error()));
    }
    return Spanned<RawStringOrList>{std::move(list->value), value.span()};
  }
  return read_failure("invalid type: " + describe_found(value) +
                          ", expected a string or an array of strings",
                      value.span());
}

ReadResult<RawLicensingDeclaration> read_declaration(const toml::Value &value) {
  using R = RawLicensingDeclaration;
  static const RecordReader<R> reader =
      RecordReader<R>("RawLicensingDeclaration")
          .key("SPDX-FileCopyrightText", Presence::optional,
               into(&R::copyright_text, read_string_or_list))
          .key("SPDX-License-Identifier", Presence::optional,
               into(&R::license_identifier, read_string_or_list))
          .key("SPDX-FileComment", Presence::optional, into(&R::comment, read_string_or_list));
  return reader.read(value);
}

// Returns a reference to a static reader, so it remains valid after the call and is built only
// once.
const RecordReader<RawLicensingGroup> &group_reader() {
  using R = RawLicensingGroup;
  static const RecordReader<R> reader =
      RecordReader<R>("RawLicensingGroup")
          .key("assets", Presence::required, into(&R::assets, parse::detail::read_text_list))
          .key("licensing_record", Presence::required, into(&R::licensing_record, read_text));
  return reader;
}

} // namespace

// Wraps the group reader so that each element keeps its own span, which lets a later message point
// at one group.
ReadResult<std::vector<Spanned<RawLicensingGroup>>>
deserialize_licensing_groups(const toml::Value &value) {
  auto groups = read_list(value, parse::detail::spanned(group_reader().as_function()));
  if (!groups) {
    return std::unexpected(std::move(groups.error()));
  }
  // Only the elements are handed on; the span of the list as a whole is dropped.
  return std::move(groups->value);
}

ReadResult<RawLicensingConfig> deserialize_licensing_config(const toml::Value &value) {
  using R = RawLicensingConfig;
  // In a table no key is required, so an empty one gives no `required` value, no records and no
  // groups.
  static const RecordReader<R> reader =
      RecordReader<R>("RawLicensingConfig")
          .key("required", Presence::optional, into(&R::required, read_bool))
          .key("records", Presence::defaulted,
               into(&R::records, parse::detail::named_map(read_declaration)))
          .key("groups", Presence::defaulted, into(&R::groups, deserialize_licensing_groups));
  return reader.read(value);
}

} // namespace zarvo::config
