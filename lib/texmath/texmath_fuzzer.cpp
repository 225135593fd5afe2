// Fuzzes the parser and writer: any input either fails with an error that
// points inside the input, or gives MathML that expat reads as well-formed XML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <expat.h>

#include "lib/texmath/texmath.h"

namespace {

bool is_well_formed(const std::string &xml) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  const bool ok =
      XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view tex(reinterpret_cast<const char *>(data), size);
  auto formula = texmath::parse(tex);
  if (!formula) {
    if (formula.error().offset > tex.size() || formula.error().reason.empty())
      std::abort();
    return 0;
  }
  for (const auto display : {texmath::Display::inline_math, texmath::Display::block})
    if (!is_well_formed(texmath::write_mathml(*formula, tex, {display, true})))
      std::abort();
  return 0;
}
