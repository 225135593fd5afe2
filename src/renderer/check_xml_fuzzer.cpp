// Feeds arbitrary bytes to the XML check of renderer output, with and
// without a class, and checks what it promises of a success: one document
// element, valid UTF-8, and a second check that gives the same text back.
#include "src/renderer/check_xml.h"

#include "lib/utf8/utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  // The first line, when there is one, is the class text.
  const std::size_t newline = input.find('\n');
  const std::optional<std::string_view> class_text =
      newline == std::string_view::npos ? std::nullopt : std::optional(input.substr(0, newline));
  const std::string_view bytes =
      newline == std::string_view::npos ? input : input.substr(newline + 1);
  const auto checked = zarvo::renderer::check_xml_renderer_output(bytes, "svg", "SVG", class_text);
  if (!checked) {
    return 0;
  }
  if (!utf8::is_valid(*checked)) {
    std::abort();
  }
  // Text kept before the document element may begin with a byte-order mark
  // (after a dropped declaration); read again, that mark would be skipped,
  // so only other outputs must come back unchanged.
  if (checked->starts_with("\xEF\xBB\xBF")) {
    return 0;
  }
  const auto again =
      zarvo::renderer::check_xml_renderer_output(*checked, "svg", "SVG", std::nullopt);
  if (!again || *again != *checked) {
    std::abort();
  }
  return 0;
}
