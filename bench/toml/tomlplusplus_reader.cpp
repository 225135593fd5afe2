/*
 * Parses with toml++ and turns its parse_error exception into 0, which an accepted empty document
 * yields too.
 */
#include "bench/toml/tomlplusplus_reader.h"

#include <toml++/toml.h>

namespace toml_bench {

std::size_t parse_with_tomlplusplus(std::string_view text) {
  try {
    toml::table table = toml::parse(text);
    return table.size();
  } catch (const toml::parse_error &) {
    return 0;
  }
}

} // namespace toml_bench
