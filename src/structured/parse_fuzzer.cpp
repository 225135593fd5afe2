// Structured text must refuse bad input with a range inside the text (or one
// byte past its end), and a TOML value must always be an object.
#include "src/structured/parse.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const auto format = (data[0] & 1) != 0 ? zarvo::structured::StructuredTextFormat::Json
                                         : zarvo::structured::StructuredTextFormat::Toml;
  const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
  const auto value = zarvo::structured::parse_structured_text(format, text);
  if (!value) {
    const auto &error = value.error();
    if (error.offset > text.size() || error.offset + error.length > text.size() + 1 ||
        error.message.empty()) {
      std::abort();
    }
  } else if (format == zarvo::structured::StructuredTextFormat::Toml && !value->is_object()) {
    std::abort();
  }
  return 0;
}
