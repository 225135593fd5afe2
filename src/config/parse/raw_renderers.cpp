/*
 * Reads the renderer profiles, a map from name to profile, into raw structs that keep source spans
 * for later messages. read_renderer_profiles applies read_raw_profile to each entry; that reader
 * binds its keys to field readers and passes the inline and block tables to the placement reader,
 * which in turn uses read_variant for light and dark. Nothing here compares one field with
 * another.
 */
#include "src/config/parse/raw_renderers.h"

#include "src/config/parse/detail/field_readers.h"
#include "src/config/parse/record_reader.h"

namespace zarvo::config {
namespace {

ReadResult<RawVariant> read_variant(const toml::Value &value) {
  using R = RawVariant;
  static const RecordReader<R> reader =
      RecordReader<R>("RawVariant")
          .key("arguments", Presence::required, into(&R::arguments, parse::detail::read_text_list));
  return reader.read(value);
}

// Returns the reader itself instead of a result, because read_raw_profile needs it as a function
// to wrap. The reference stays valid after the call since the object is static.
const RecordReader<RawPlacement> &placement_reader() {
  using R = RawPlacement;
  static const RecordReader<R> reader =
      RecordReader<R>("RawPlacement")
          .key("arguments", Presence::optional, into(&R::arguments, parse::detail::read_text_list))
          .key("light", Presence::optional, into(&R::light, read_variant))
          .key("dark", Presence::optional, into(&R::dark, read_variant));
  return reader;
}

// Builds a list reader in which each element keeps its own span, so one bad entry can be pointed
// at. The lambda holds names by reference and ends up inside a static reader, so the array must
// live as long as the program; a temporary would dangle.
template <class E, std::size_t N> auto enum_list(const std::array<std::string_view, N> &names) {
  return [&names](const toml::Value &value) {
    return read_list(value, parse::detail::spanned_enum<E>(names));
  };
}

} // namespace

ReadResult<RawProfile> read_raw_profile(const toml::Value &value) {
  using R = RawProfile;
  // One field reader serves both inline and block; spanned adds the position of the whole table to
  // its contents.
  const auto placement = parse::detail::spanned(placement_reader().as_function());
  // The struct member is called inline_placement because inline is a C++ keyword, while the key
  // stays as users write it. protocol is the one field stored without a span.
  static const RecordReader<R> reader =
      RecordReader<R>("RawProfile")
          .key("protocol", Presence::required,
               into(&R::protocol,
                    parse::detail::plain_enum<RendererProtocol>(renderer_protocol_names)))
          .key("program", Presence::required, into(&R::program, read_text))
          .key("timeout_seconds", Presence::required,
               into(&R::timeout_seconds, parse::detail::read_u64))
          .key("cache_identity", Presence::required, into(&R::cache_identity, read_text))
          .key("inputs", Presence::required,
               into(&R::inputs, enum_list<RendererInput>(renderer_input_names)))
          .key("result", Presence::required,
               into(&R::result,
                    parse::detail::spanned_enum<RendererResultKind>(renderer_result_kind_names)))
          .key("input_extension", Presence::optional, into(&R::input_extension, read_text))
          .key("media_type", Presence::optional, into(&R::media_type, read_text))
          .key("extension", Presence::optional, into(&R::extension, read_text))
          .key("materializations", Presence::optional,
               into(&R::materializations, enum_list<Materialization>(materialization_names)))
          .key("default_output", Presence::optional,
               into(&R::default_output,
                    parse::detail::spanned_enum<Materialization>(materialization_names)))
          .key("inline", Presence::optional, into(&R::inline_placement, placement))
          .key("block", Presence::optional, into(&R::block, placement))
          .key("licensing_record", Presence::optional, into(&R::licensing_record, read_text));
  return reader.read(value);
}

ReadResult<NamedMap<RawProfile>> read_renderer_profiles(const toml::Value &value) {
  return read_named_map(value, read_raw_profile);
}

} // namespace zarvo::config
