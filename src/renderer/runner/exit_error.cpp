/*
 * Turns a wait status and the program's captured output into the failure that a run reports, with
 * the status text as its message and the decoded output beside it.
 */
#include "src/renderer/runner/exit_error.h"

#include "lib/utf8/utf8.h"
#include "lib/utf8/white_space.h"

#include <cstdio>
#include <cstring>
#include <sys/wait.h>

namespace zarvo::renderer {

std::string exit_status_text(int status) {
  if (WIFEXITED(status)) {
    return "exit status: " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    const int signal = WTERMSIG(status);
    std::string text = "signal: " + std::to_string(signal);
    // A signal without an abbreviation gives null here, and the text then keeps its number alone.
    if (const char *name = ::sigabbrev_np(signal)) {
      text += " (SIG" + std::string(name) + ")";
    }
    if (WCOREDUMP(status)) {
      text += " (core dumped)";
    }
    return text;
  }
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(status));
  return "unrecognised wait status: " + std::to_string(status) + " " + hex;
}

bool exited_successfully(int status) {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

RendererFailure format_renderer_exit_error(int status, std::string_view diagnostics) {
  RendererFailure failure{"renderer exited with " + exit_status_text(status), std::nullopt};
  // The cut comes before the decoding, so a character split at byte 8192 becomes U+FFFD and the
  // text can grow past 8192 bytes.
  std::string text = utf8::to_lossy(diagnostics.substr(0, 8192));
  if (!utf8::trim_white_space(text).empty()) {
    failure.diagnostics = std::move(text);
  }
  return failure;
}

} // namespace zarvo::renderer
