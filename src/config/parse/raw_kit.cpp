#include "src/config/parse/raw_kit.h"

#include "src/config/parse/record_reader.h"

namespace zarvo::config {

ReadResult<RawKitSelection> read_raw_kit_table(const toml::Value &value) {
  using R = RawKitSelection;
  // `extra` counts as having a default (absent) even in the positional form,
  // so a two-element array names a kit and a version requirement.
  static const RecordReader<R> reader =
      RecordReader<R>("RawKitSelection")
          .key("name", Presence::required, into(&R::name, read_text))
          .key("version", Presence::optional, into(&R::version, read_text))
          .key("extra", Presence::defaulted,
               [](R &, const toml::Value &extra) { return read_any_checked(extra); });
  return reader.read(value);
}

} // namespace zarvo::config
