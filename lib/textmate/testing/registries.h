// Helpers shared by the textmate tests: value trees from JSON text, a
// registry of hand-written grammars, the built-in registry, and the bytes of
// a file of the tree (the tests run in lib/textmate).
#pragma once

#include "lib/textmate/highlight.h"
#include "lib/textmate/registry.h"
#include "lib/textmate/value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace textmate::testing {

Value json_value(std::string_view json);

// The whole file, or "" when it cannot be read.
std::string read_file(std::string_view path);

// A registry of grammars written as JSON, each {"scopeName", "name", ...},
// and themes written as JSON with a "name" member.
std::shared_ptr<const Registry> registry_of(const std::vector<std::string> &grammars,
                                            const std::vector<std::string> &themes = {});

// The built-in registry, decompressed once for the whole test program.
const Registry &builtin();

// "text=scope scope|text=scope" for one line: each token's text with the
// innermost `depth` scopes, to compare with a short expected string.
std::string describe(const std::vector<ScopedToken> &line, std::size_t depth = 1);

} // namespace textmate::testing
