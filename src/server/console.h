// The lines the running server prints. Each is written whole while holding
// the stream's stdio lock, so a request's report and a line of the source
// watcher never interleave.
#pragma once

#include "src/diagnostics/diagnostic.h"

#include <cstdio>
#include <string_view>

namespace zarvo::server {

// Writes `text` and a line feed, then flushes.
void print_line(std::FILE *stream, std::string_view text);

// Writes the rendered diagnostic and a line feed on standard error, without
// the "Error: " prefix of the command line: the server goes on after it.
void print_report(const diagnostics::Diagnostic &diagnostic);

} // namespace zarvo::server
