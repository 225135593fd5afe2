/*
 * Checks the status texts and the trimming of diagnostics on status words put together by hand, so
 * that no program has to run.
 */
#include "src/renderer/runner/exit_error.h"

#include <gtest/gtest.h>

namespace zarvo::renderer {
namespace {

TEST(ExitStatusText, NamesHowTheProgramEnded) {
  // The exit code lies above the low byte, so 2 << 8 is exit code 2. A killing signal lies in the
  // low seven bits and 0x80 marks a core. The low byte 0x7f of 0x137f means stopped, which is
  // neither.
  const std::pair<int, std::string> cases[] = {
      {0, "exit status: 0"},        {2 << 8, "exit status: 2"},
      {11, "signal: 11 (SIGSEGV)"}, {11 | 0x80, "signal: 11 (SIGSEGV) (core dumped)"},
      {9, "signal: 9 (SIGKILL)"},   {0x137f, "unrecognised wait status: 4991 0x137f"},
  };
  for (const auto &[status, text] : cases) {
    EXPECT_EQ(exit_status_text(status), text) << status;
  }
  EXPECT_TRUE(exited_successfully(0));
  EXPECT_FALSE(exited_successfully(1 << 8));
  EXPECT_FALSE(exited_successfully(9));
}

TEST(FormatRendererExitError, KeepsTheFirst8192BytesOfDiagnostics) {
  // In the 8191-byte case only \xC3 fits under the limit, and its three-byte replacement makes the
  // expected text 8194 bytes long.
  const struct {
    std::string diagnostics;
    std::optional<std::string> expected;
  } cases[] = {
      {"line 1: bad\n", "line 1: bad\n"},
      {" \n\t\n", std::nullopt},
      {"", std::nullopt},
      {std::string(10000, 'x'), std::string(8192, 'x')},
      // A character cut by the limit, and an invalid byte, become U+FFFD.
      {std::string(8191, 'x') + "\xC3\xA9", std::string(8191, 'x') + "\xEF\xBF\xBD"},
      {"a\xFF", "a\xEF\xBF\xBD"},
  };
  for (const auto &c : cases) {
    const RendererFailure failure = format_renderer_exit_error(3 << 8, c.diagnostics);
    EXPECT_EQ(failure.message, "renderer exited with exit status: 3");
    EXPECT_EQ(failure.diagnostics, c.expected);
  }
}

} // namespace
} // namespace zarvo::renderer
