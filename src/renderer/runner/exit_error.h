// The failure of a renderer program that did not exit successfully.
#pragma once

#include "src/renderer/runner/failure.h"

#include <string>
#include <string_view>

namespace zarvo::renderer {

// "exit status: N", "signal: N (SIGNAME)" with " (core dumped)" when a
// core was written, or "unrecognised wait status: N 0xH".
std::string exit_status_text(int status);

// True when the program ended normally with exit code 0.
bool exited_successfully(int status);

// "renderer exited with " + the status text; the diagnostics are the first
// 8192 bytes of `diagnostics`, decoded lossily, or absent when nothing but
// white space is left of them.
RendererFailure format_renderer_exit_error(int status, std::string_view diagnostics);

} // namespace zarvo::renderer
