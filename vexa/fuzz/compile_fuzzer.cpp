// Fuzzes the whole front end: lexer, parser, compiler and finish_chunk, and
// the rendering of whatever syntax error comes out.
#include "vexa/src/template/template.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char *>(data), size);
  auto compiled = vexa::compile_template("fuzz.html", source, std::nullopt, vexa::Delimiters{});
  if (!compiled) {
    const std::string report = compiled.error().display();
    if (report.empty())
      __builtin_trap();
    return 0;
  }
  // Listings print every constant and operand of every chunk.
  std::string listing = vexa::disassemble(compiled->chunk);
  for (const auto &[name, block] : compiled->blocks)
    listing += vexa::disassemble(*block);
  for (const auto &[name, component] : compiled->components)
    listing += vexa::disassemble(component.chunk);
  return listing.size() == SIZE_MAX ? 1 : 0;
}
