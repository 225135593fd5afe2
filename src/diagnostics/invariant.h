// A broken guarantee between the program's own steps (a page of a task
// exists, a route built from validated parts is a valid output path): not a
// user error but a fault in Zarvo. Valid input never breaks one; when one
// is broken anyway the process stops with the guarantee's text instead of
// building a wrong site.
#pragma once

#include <string_view>

namespace zarvo::diagnostics {

// Writes "internal error: " and `guarantee` to standard error and aborts.
[[noreturn]] void invariant_broken(std::string_view guarantee);

} // namespace zarvo::diagnostics
