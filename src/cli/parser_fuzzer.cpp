// Arbitrary argument lists (NUL-separated) against the real definition:
// the parser must answer every one without crashing.
#include "src/cli/parser.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const zarvo::cli::CommandSpec spec = zarvo::cli::build_command_line();
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back().push_back(static_cast<char>(data[i]));
    }
  }
  const auto parsed = zarvo::cli::parse_arguments(spec, args);
  if (!parsed && parsed.error().text.empty()) {
    __builtin_trap();
  }
  return 0;
}
