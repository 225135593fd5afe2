// Feeds arbitrary bytes to the JSON reader: it must accept or refuse every
// input without crashing, place every fault inside (or just past) the text,
// and whatever it accepts must be written back as JSON that reads as the
// same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/json/detail/reader.h"
#include "lib/json/writer.h"

// The reader is driven directly rather than through json::parse: clang 14,
// which builds the fuzzers, cannot instantiate std::expected of a type with
// a non-trivial destructor.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  json::detail::Reader reader(text);
  json::Value value;
  if (!reader.run(value)) {
    json::ParseError error = reader.error();
    if (error.offset > size || error.line == 0)
      std::abort();
    return 0;
  }
  std::string written;
  json::Writer writer(written);
  writer.value(value);
  if (!writer.ok())
    std::abort();
  json::detail::Reader again(written);
  json::Value reread;
  if (!again.run(reread) || !(reread == value))
    std::abort();
  return 0;
}
